// The scheme drawing read back by an independent DXF reader (Python's ezdxf):
// the file loads and audits clean, and its entities, layers, colours,
// coordinates and Cyrillic texts are those drawn.
#include "app/dxf/SchemeDxf.h"
#include "model/Project.h"
#include "model/TransList.h"
#include "platform/TextFile.h"

#include "SchemeDxfFixtures.h"
#include "tests/ShellCommand.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testshell::RunCommand;

// Prints what the reader found, one fact a line. No code page is given to the
// reader: the drawing's header names it (without one, readers that do not
// assume code page 1251 showed the Cyrillic texts garbled).
const char* kReader = R"PY(
import sys, collections
import ezdxf
from ezdxf import recover
path = sys.argv[1]
doc = ezdxf.readfile(path)
print("ENCODING " + doc.encoding)
print("CODEPAGE " + str(doc.header.get("$DWGCODEPAGE")))
msp = doc.modelspace()
types = collections.Counter(e.dxftype() for e in msp)
colours = collections.Counter(e.dxf.color for e in msp)
for t, n in sorted(types.items()):
    print("COUNT %s %d" % (t, n))
for c, n in sorted(colours.items()):
    print("COLOUR %d %d" % (c, n))
print("LAYERS " + ",".join(sorted({e.dxf.layer for e in msp})))
print("LINETYPES " + ",".join(sorted({e.dxf.linetype for e in msp})))
for e in msp:
    if e.dxftype() == "TEXT":
        p = e.dxf.align_point
        print("TEXT %s|%.4f|%.4f|%d|%.1f" % (e.dxf.text, p.x, p.y, e.dxf.halign, e.dxf.height))
    elif e.dxftype() == "CIRCLE":
        c = e.dxf.center
        print("CIRCLE %.4f %.4f %.4f %d" % (c.x, c.y, e.dxf.radius, e.dxf.color))
    elif e.dxftype() == "LINE" and e.dxf.color == 3:
        print("BACKUP %.4f %.4f %.4f %.4f" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
print("AUDIT %d" % len(doc.audit().errors))
recovered, auditor = recover.readfile(path)
print("RECOVER %d %d" % (len(auditor.errors), len(recovered.modelspace())))
)PY";

bool Has(const std::string& out, const std::string& line)
{
    return out.find(line + "\n") != std::string::npos;
}

TEST(SchemeDxfInterop, EzdxfReadsTheSmallProjectsDrawing)
{
    testing_support::TestFolder folder;
    platform::WriteFileAtomically(folder / "reader.py", kReader);
    model::TProject project;
    dxf_fixtures::SampleProject(project);
    model::TTransList trans;
    dxf_fixtures::SampleTrans(trans);
    const auto drawing = folder / "scheme.dxf";
    dxf::ExportSchemeDxf(project, trans, drawing);

    const std::string out = RunCommand(
        std::string(ORTAMIR_PYTHON) + " " + (folder / "reader.py").string() + " " + drawing.string());
    EXPECT_EQ(out.find("exit status"), std::string::npos) << out;
    EXPECT_TRUE(Has(out, "ENCODING cp1251")) << out;
    EXPECT_TRUE(Has(out, "CODEPAGE ANSI_1251")) << out;
    EXPECT_TRUE(Has(out, "COUNT CIRCLE 10")) << out;
    EXPECT_TRUE(Has(out, "COUNT LINE 42")) << out;
    EXPECT_TRUE(Has(out, "COUNT TEXT 26")) << out;
    EXPECT_TRUE(Has(out, "COLOUR 0 50")) << out;
    EXPECT_TRUE(Has(out, "COLOUR 3 1")) << out;
    EXPECT_TRUE(Has(out, "COLOUR 5 27")) << out;
    EXPECT_TRUE(Has(out, "LAYERS 0")) << out;
    EXPECT_TRUE(Has(out, "LINETYPES CONTINUOUS")) << out;
    EXPECT_TRUE(Has(out, "AUDIT 0")) << out;
    EXPECT_TRUE(Has(out, "RECOVER 0 78")) << out;

    // Line head 0101 at row 0, the top of the drawing (the largest row is 4).
    EXPECT_TRUE(Has(out, "CIRCLE 0.0000 133.3333 1.0000 5")) << out;
    EXPECT_TRUE(Has(out, "TEXT ПС Южная|7.0000|148.2333|1|2.5")) << out;
    EXPECT_TRUE(Has(out, "TEXT л.0101|7.0000|145.3333|1|2.5")) << out;
    // The transformer's windings, the VDT on the way down to load 3.
    EXPECT_TRUE(Has(out, "CIRCLE 141.3333 133.3333 5.0000 5")) << out;
    EXPECT_TRUE(Has(out, "CIRCLE 146.3333 133.3333 5.0000 5")) << out;
    EXPECT_TRUE(Has(out, "CIRCLE 66.6667 100.0000 5.0000 5")) << out;
    EXPECT_NE(out.find("TEXT ВДТ|"), std::string::npos) << out;
    EXPECT_NE(out.find("TEXT ТП-1|"), std::string::npos) << out;
    EXPECT_NE(out.find("TEXT 250/250|"), std::string::npos) << out;
    EXPECT_NE(out.find("TEXT --/40|"), std::string::npos) << out;
    EXPECT_NE(out.find("TEXT АС-35|"), std::string::npos) << out;
    // The back-up link from point 3 to the mode's label, and its end label.
    EXPECT_TRUE(Has(out, "BACKUP 66.6667 66.6667 100.0000 -33.3333")) << out;
    EXPECT_TRUE(Has(out, "TEXT 5/л.0102 ПС|100.0000|-37.2333|1|2.5")) << out;
    EXPECT_TRUE(Has(out, "TEXT Южная|100.0000|-40.1333|1|2.5")) << out;
}

} // namespace
