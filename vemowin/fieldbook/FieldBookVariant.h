// The two programs print the field-book record books from the same reading
// and reduction; the few places where their books differ depend on which
// program asks.
#pragma once

namespace vemo {

enum class FieldBookVariant {
    MainProgram,  // the word-processor record books of vemowin
    LinkProgram,  // the text record books of vemocomm
};

}  // namespace vemo
