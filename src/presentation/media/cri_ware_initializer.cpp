/*
 * Registers the configuration file first, when one is named, then adds cue sheets in list order.
 */
#include "presentation/media/cri_ware_initializer.h"

#include "presentation/media/cri_atom.h"

void CriWareInitializer::Awake() {
    if (!acfFile.empty()) CriAtom::CustomLoadAcfFile(acfFile);
    for (const auto &sheet : cueSheets)
        CriAtom::AddCueSheet(sheet.name, sheet.acbFile, sheet.awbFile, nullptr);
}
