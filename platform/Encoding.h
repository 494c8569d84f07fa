// Text encodings of the files the suite reads and writes. Inside the program
// text is UTF-8; on disk it is GB18030 (stored files and peers expect it), and
// readers also accept UTF-8 with or without a byte-order mark.
#pragma once

#include <string>
#include <string_view>

#include "platform/LargeAllocation.h"

namespace vemo {

enum class TextEncoding { Gb18030, Utf8, Utf8Bom };

// True when the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view bytes);
// Length of the UTF-8 sequence that starts with lead; 0 for a byte that
// cannot start one.
size_t Utf8SequenceLength(unsigned char lead);

// The encoding file bytes are in: a BOM means UTF-8; otherwise valid UTF-8 is
// taken as UTF-8 (plain ASCII included), and anything else as GB18030.
TextEncoding FindEncoding(std::string_view bytes);

// Decodes file bytes to UTF-8 and tells which encoding they were in
// (FindEncoding). Undecodable bytes become U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding* found = nullptr);

// Encodes UTF-8 text for disk. Characters GB18030 cannot hold do not occur
// (it covers all of Unicode); invalid UTF-8 input bytes become '?'.
std::string EncodeText(std::string_view utf8, TextEncoding encoding = TextEncoding::Gb18030);

std::string Utf8ToGb18030(std::string_view utf8);

// UTF-8 to GB18030 piece by piece through one converter, for writers that
// encode many short texts: the converter is opened on the first text that is
// not plain ASCII (ASCII is the same bytes in both) and kept until the
// encoder goes.
class Gb18030Encoder {
public:
    Gb18030Encoder() = default;
    ~Gb18030Encoder();
    Gb18030Encoder(const Gb18030Encoder&) = delete;
    Gb18030Encoder& operator=(const Gb18030Encoder&) = delete;

    // Appends the encoding of utf8 to out, as Utf8ToGb18030 gives it.
    void Append(std::string_view utf8, std::string& out);

private:
    void* m_converter = nullptr;  // iconv_t, opened on first use
};
std::string Gb18030ToUtf8(std::string_view gb);

// GB18030 to UTF-8 piece by piece through one converter, for a reader that
// decodes a text a line at a time; each piece as Gb18030ToUtf8 gives it.
class Gb18030Decoder {
public:
    Gb18030Decoder() = default;
    ~Gb18030Decoder();
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    void Append(std::string_view gb, std::string& out);
    void Append(std::string_view gb, FileString& out);

private:
    template <class String>
    void AppendTo(std::string_view gb, String& out);

    void* m_converter = nullptr;  // iconv_t, opened on first use
};

// Number of bytes the UTF-8 text takes in GB18030: the width that fixed-width
// columns count (a Chinese character or a box-drawing character is two).
int Gb18030Width(std::string_view utf8);

}  // namespace vemo
