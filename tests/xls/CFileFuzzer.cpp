// Fuzz target: a workbook file from untrusted bytes. The compound file is read
// whole or refused with ECFileError; its "Workbook" stream is then read record
// by record, deciphered from FILEPASS on with the key of the default password.
// Never a crash, a hang or an allocation beyond the input's size.
#include "xls/BIFFStream.h"
#include "xls/CFile.h"
#include "xls/Encryption.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        auto file = xls::TCFile::CreateFromStream({ data, size });
        xls::TCFileStream* stream = file->Root().FindStream("Workbook");
        if (stream == nullptr)
            return 0;
        xls::TBIFFStream biff(*stream);
        biff.Reset();
        while (biff.ReadRecord()) {
            if (biff.Rec().RecordNumber != xls::FilePassRecord)
                continue;
            try {
                const xls::TFilePass filePass = xls::ReadFilePass(biff.Rec().Data.Data());
                xls::TBytes16 keyHash;
                xls::VerifyPassword(xls::DefaultPassword, filePass.Salt, filePass.EncryptedVerifier, keyHash,
                    filePass.EncryptedVerifierHash);
                biff.SetReadKey(keyHash);
            } catch (const std::runtime_error&) {
                // An encryption we do not read ends the workbook, not the run.
                return 0;
            }
        }
    } catch (const xls::ECFileError&) {
    }
    return 0;
}
