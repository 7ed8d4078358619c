/*
 * Loads each carried catalogue file into one of three lists, chosen by the file's name, and offers
 * the lists together as one engine view. All the loading happens in the constructor, so a finished
 * object is ready to read.
 */
#pragma once
// The three catalogues as a new program folder has them (the first-install
// rows), as the lists a calculation reads.

#include "model/EngineInput.h"
#include "model/TransList.h"
#include "model/TransVdtList.h"
#include "model/WireList.h"
#include "resources/catalogues/FirstInstallCatalogues.h"

#include <string_view>

namespace fixtures {

struct FirstInstallBooks {
    model::TWireList Wires;
    model::TTransList Trans;
    model::TTransVdtList Vdts;
    // Built from the three lists before the constructor body fills them, so the lists must stay
    // declared above it.
    model::TEngineCatalogues View { Wires, Trans, Vdts };

    FirstInstallBooks()
    {
        for (const auto& file : catalogues::FirstInstallCatalogues()) {
            const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
            if (file.name == model::WireFileName)
                Wires.LoadFromBytes(bytes, file.name);
            else if (file.name == model::TransFileName)
                Trans.LoadFromBytes(bytes, file.name);
            else
                Vdts.LoadFromBytes(bytes, file.name);
        }
    }
    FirstInstallBooks(const FirstInstallBooks&) = delete;
    FirstInstallBooks& operator=(const FirstInstallBooks&) = delete;
};

} // namespace fixtures
