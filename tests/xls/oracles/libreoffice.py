"""A headless LibreOffice Calc with a private profile of its own, driven
through uno: the oracle scripts of this folder open and save workbooks with it.

    with Office() as office:
        doc = office.load(path)
"""
import os
import shutil
import subprocess
import tempfile
import time


def prop(name, value):
    from com.sun.star.beans import PropertyValue
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


class Office:
    """A headless LibreOffice with a private profile, driven through uno."""

    def __enter__(self):
        import uno
        self.work = tempfile.mkdtemp(prefix="ortamir_lo_")
        pipe = "ortamir_xls_%d" % os.getpid()
        self.process = subprocess.Popen(
            ["soffice", "-env:UserInstallation=file://" + os.path.join(self.work, "profile"), "--headless",
             "--invisible", "--norestore", "--nologo", "--accept=pipe,name=%s;urp;" % pipe],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        # A first start with a fresh profile can take long on a busy machine.
        deadline = time.monotonic() + 120
        while True:
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.process.kill()
                    shutil.rmtree(self.work, ignore_errors=True)
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.1)
        self.ctx = ctx
        self.desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        return self

    def load(self, path, password=None, read_only=False):
        import uno
        args = [prop("Hidden", True)]
        if read_only:
            args.append(prop("ReadOnly", True))
        if password:
            args.append(prop("Password", password))
        doc = self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                                tuple(args))
        if doc is None:
            raise RuntimeError("LibreOffice could not open " + path)
        return doc

    def store(self, doc, path, password=None):
        import uno
        args = [prop("FilterName", "MS Excel 97")]
        if password:
            args.append(prop("Password", password))
        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(path)), tuple(args))

    def __exit__(self, *exc):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.work, ignore_errors=True)
