// mkhyper's source format on any text, with the writer's options from the first byte. A source
// that is accepted and written gives a file that DOS loads and that runs under the reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/exe_header.h"
#include "platform/dos/image_kind.h"
#include "tools/hypertext/cp437_text.h"
#include "tools/hypertext/hypertext_source.h"
#include "tools/hypertext/hypertext_writer.h"

namespace {

// The abort is what the fuzzer records as a crash, keeping the input that led to it.
[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "hypertext source: %s\n", what.c_str());
    std::abort();
}

// The low three bits each pick one of two forms, and bit 3 decides whether the high four bits set
// the minimum allocation. For example 1Bh gives LF, five paragraphs, SEGMENT_10H and a minimum of
// 1 paragraph; with bit 3 clear the default minimum stays.
tools::WriterOptions writer_options(uint8_t choice) {
    tools::WriterOptions options;
    options.line_end = choice & 1 ? tools::LineEnd::LF : tools::LineEnd::CR_LF;
    options.header =
        choice & 2 ? tools::HeaderForm::FIVE_PARAGRAPHS : tools::HeaderForm::THREE_PARAGRAPHS;
    options.relocations =
        choice & 4 ? tools::RelocationForm::SEGMENT_0 : tools::RelocationForm::SEGMENT_10H;
    if (choice & 8) options.min_alloc_paragraphs = static_cast<uint16_t>(choice >> 4);
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string cp437;
    // Run only to exercise the conversion on any bytes; the parser below gets the text itself, not
    // this result.
    tools::utf8_to_cp437(text, cp437);

    tools::HypertextSource source;
    tools::SourceError error;
    if (!tools::parse_hypertext_source(text, source, error)) {
        // A refusal is a normal end, but it must say why.
        if (error.text().empty()) broken("a refusal without a message");
        return 0;
    }
    tools::HypertextLayout layout;
    const std::vector<uint8_t> file =
        tools::write_hypertext(source, writer_options(data[0]), &layout);
    if (file.empty()) return 0;  // what check_hypertext_source refuses
    platform::ExeHeader header;
    std::string reason;
    // From here on the written file is read back, and each disagreement with the writer counts as
    // a failure.
    if (!platform::parse_exe_header(file, &header, &reason)) broken("written file: " + reason);
    if (platform::exe_load_module_bytes(header) != layout.image_bytes)
        broken("the image size is not the header's");
    if (platform::classify_image(file, "") != platform::ImageKind::Hypertext)
        broken("a written hypertext is not taken for one");
    return 0;
}
