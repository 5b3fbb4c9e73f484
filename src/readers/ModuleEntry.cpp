#include "market/sources/ReaderModuleInterface.h"
#include "readers/PdfText.h"
#include "readers/PinnedGet.h"

// The module's one exported symbol; everything else in it stays hidden.
extern "C" __attribute__((visibility("default"))) const ReaderModule::Entry* kestrivane_reader_module()
{
    static const ReaderModule::Entry entry{ReaderModule::interfaceVersion, &Readers::pdfText,
                                           &Readers::pinnedGet};
    return &entry;
}
