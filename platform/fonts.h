#pragma once
// The Arabic font of printed reports and written documents (Debian's fonts-hosny-amiri).
namespace tawlex {

inline constexpr const char* kArabicFontFamily = "Amiri";

}  // namespace tawlex
