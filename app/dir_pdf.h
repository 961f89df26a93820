#pragma once

#include <string>
#include <string_view>

#include "app/dir_file_access.h"
#include "pages/page_layout.h"
#include "platform/files/byte_streams.h"

namespace app {

// The DIR file as a PDF on A4 or US Letter pages (pages::PdfListing): its
// rows as the view shows them, each line whole in a type that lets the widest
// fit, a line too wide even for the smallest type going on in the rows after
// it. Every page is headed by the file's name, its date (when it was last
// written) and "page N of M". The file is read twice, first to count and
// measure its rows, then to set them, so that memory does not grow with it.
// A write that `out` refuses throws FileFailure ("cannot write OUTNAME: ...").
void writeDirPdf(OpenDirFile& file, pages::Paper paper, platform::ByteSink& out,
                 std::string_view outName);

}  // namespace app
