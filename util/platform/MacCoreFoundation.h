// The few CoreFoundation objects the libraries convert their strings and
// byte blocks to and from, for a platform that has no CoreFoundation: an
// immutable string held as UTF-32 little-endian code units and an
// immutable byte block, each reference-counted and released with
// CFRelease. Only the calls the conversions use exist, with the
// CoreFoundation meaning of their arguments.
#pragma once

#include <cstdint>

namespace vj::cf {

using CFIndex = long;
using UInt8 = unsigned char;
using Boolean = unsigned char;
using CFStringEncoding = std::uint32_t;

inline constexpr CFStringEncoding kCFStringEncodingUTF32LE = 0x1c000100;

struct CFRange {
  CFIndex location;
  CFIndex length;
};

struct __CFString;
struct __CFData;
using CFStringRef = const __CFString*;
using CFDataRef = const __CFData*;
using CFTypeRef = const void*;

// A string of the bytes in that encoding (UTF-32LE only; a byte count that
// is not a multiple of 4 or another encoding gives null), without a
// byte-order mark.
CFStringRef CFStringCreateWithBytes(const void* pAllocator, const UInt8* pbyOctets, CFIndex nOctets,
                                    CFStringEncoding eEncodage, Boolean bRepresentationExterne);
// Characters of the string.
CFIndex CFStringGetLength(CFStringRef s);
// Converts the characters of the range into the buffer (null: only counts)
// of at most nMax bytes; the characters converted, their bytes in
// *pnUtilises. 0 for another encoding or a range outside the string.
CFIndex CFStringGetBytes(CFStringRef s, CFRange stPlage, CFStringEncoding eEncodage, UInt8 byPerte,
                         Boolean bRepresentationExterne, UInt8* pbyBuffer, CFIndex nMax, CFIndex* pnUtilises);
CFDataRef CFDataCreate(const void* pAllocator, const UInt8* pbyOctets, CFIndex nOctets);
CFIndex CFDataGetLength(CFDataRef d);
const UInt8* CFDataGetBytePtr(CFDataRef d);
// Takes one reference away; the object goes with the last one.
void CFRelease(CFTypeRef p);

}  // namespace vj::cf
