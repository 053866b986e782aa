// SPDX-License-Identifier: MIT
// CString: an 8-bit text, here a thin wrapper over std::string.
#pragma once

#include <string>

#include "afxtypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text != nullptr ? text : "") {}
    explicit CString(std::string text) : text_(std::move(text)) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    // Loads string resource `id`; stays empty when there is none.
    BOOL LoadString(UINT id);

    CString& operator=(const char* text)
    {
        text_ = text != nullptr ? text : "";
        return *this;
    }
    operator LPCTSTR() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }

private:
    std::string text_;
};
