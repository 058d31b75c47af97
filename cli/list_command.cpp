// Reads every input in blocks of up to 64 KiB (a pipe's as its bytes come), carries an
// unfinished sequence across blocks, and hands the units to UnitListing; an input that cannot be
// opened or read is reported and the next one listed. A write that fails ends the run: nothing
// more is read.
#include "cli/list_command.h"

#include <cerrno>
#include <cstring>

#include "cli/input_decoding.h"
#include "cli/list_options.h"
#include "cli/output_buffer.h"
#include "cli/unit_listing.h"
#include "core/app_identity.h"
#include "listing/code_page_catalog.h"

namespace glyphery::cli {
namespace {

constexpr std::size_t kBlock = 1 << 16;  // a block's units and offsets stay in the cache while listed
constexpr std::size_t kCarry = 8;        // room in front of a block for an unfinished sequence

void Complain(const ListEnvironment& environment, const std::string& message) {
    std::fputs(("glyphery-list: " + message + "\n").c_str(), environment.errors);
    std::fflush(environment.errors);
}

std::size_t ReadBlock(std::FILE* file, unsigned char* bytes, std::size_t size, int& error) {
    const std::size_t read = std::fread(bytes, 1, size, file);
    if (read == 0 && std::ferror(file) != 0) error = errno != 0 ? errno : EIO;
    return read;
}

// Lists one open input; false when reading it failed part way (what was read is listed) or a
// write failed (then nothing more is read). After a read that found less than a block, what is
// ready is written at once, so that a pipe's lines are answered as they arrive.
bool ListInput(std::FILE* file, const std::string& name, const ListOptions& options,
               const ListEnvironment& environment, UnitListing& listing, std::string& error) {
    const ReadSome readSome = environment.read != nullptr ? environment.read : &ReadBlock;
    InputDecoder decoder(options.encoding);
    std::vector<unsigned char> buffer(kCarry + kBlock);
    DecodedBlock block;
    std::size_t carried = 0;
    bool begun = false;
    while (true) {
        int readError = 0;
        errno = 0;
        const std::size_t read = readSome(file, buffer.data() + carried, kBlock, readError);
        const bool last = read == 0;
        const std::size_t available = carried + read;
        const std::size_t used = decoder.Decode(buffer.data(), available, last, block);
        if (!begun && (used > 0 || last)) {
            listing.BeginInput(name, decoder.EncodingName(), decoder.MarkSkipped());
            begun = true;
        }
        if (begun) listing.Take(block);
        if (listing.Failed()) return false;
        if (last) {
            listing.EndInput();
            if (readError != 0) {
                error = name + ": " + std::strerror(readError);
                return false;
            }
            break;
        }
        if (read < kBlock) listing.Flush();
        carried = available - used;
        std::memmove(buffer.data(), buffer.data() + used, carried);
    }
    return !listing.Failed();
}

// The exit status of a run whose output failed: its message, if standard error still takes one.
int WriteFailed(const ListEnvironment& environment, int error) {
    Complain(environment, std::string("cannot write the output: ") + std::strerror(error));
    return kExitTrouble;
}

// Writes a whole text and flushes it: --help and --version.
int WriteText(const ListEnvironment& environment, const std::string& text) {
    OutputBuffer out(environment.output);
    out.Append(text);
    if (!out.Flush()) return WriteFailed(environment, out.Error());
    return kExitClean;
}

}  // namespace

int RunList(const std::vector<std::string>& arguments, const ListEnvironment& environment) {
    const ParsedOptions parsed = ParseListOptions(arguments);
    if (!parsed.error.empty()) {
        Complain(environment, parsed.error + "\nTry 'glyphery-list --help' for more information.");
        return kExitTrouble;
    }
    const ListOptions& options = parsed.options;
    if (options.help) return WriteText(environment, ListUsage());
    if (options.version) {
        return WriteText(environment, "glyphery-list (Glyphery) " + std::to_string(kVersionMajor) + "." +
                                          std::to_string(kVersionMinor) + "." +
                                          std::to_string(kVersionRevision) + "\n");
    }
    const CodePage& page =
        options.codePage ? *FindListedCodePage(*options.codePage)->page : *environment.activeCodePage;

    OutputBuffer out(environment.output);
    OutputBuffer diagnostics(environment.errors);
    UnitListing listing(options, page, out, diagnostics);
    std::vector<std::string> files = options.files;
    if (files.empty()) files.push_back("-");
    bool trouble = false;
    for (const std::string& file : files) {
        std::string error;
        bool listed = true;
        if (file == "-") {
            listed = ListInput(environment.input, "-", options, environment, listing, error);
        } else {
            errno = 0;
            const UniqueFile opened = environment.open(file);
            if (!opened) {
                const int openError = errno;
                if (!out.Flush()) break;
                Complain(environment, file + ": " + std::strerror(openError));
                trouble = true;
                continue;
            }
            listed = ListInput(opened.get(), file, options, environment, listing, error);
        }
        if (listing.Failed()) break;
        if (!listed) {
            if (!out.Flush()) break;
            Complain(environment, error);
            trouble = true;
        }
    }
    out.Flush();
    diagnostics.Flush();
    if (out.Failed()) return WriteFailed(environment, out.Error());
    if (diagnostics.Failed()) return kExitTrouble;  // standard error itself cannot be written
    if (trouble) return kExitTrouble;
    return listing.Found() ? kExitFindings : kExitClean;
}

}  // namespace glyphery::cli
