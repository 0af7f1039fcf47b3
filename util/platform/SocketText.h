// Textual forms of hosts and ports.
//
// A bare IPv6 address next to a port is written in brackets ("[::1]:80",
// RFC 2732). The IPv6 rule here is a quick textual test, not a full parser:
// groups of at most four hexadecimal digits separated by colons, at most one
// double colon, then at most 7 colons in all, exactly 7 without a double
// colon; spaces and tabs may only end the text. So a leading blank, a
// bracketed address, a zone suffix ("%eth0") and the IPv4-mapped dotted form
// are not bare IPv6 addresses, and neither is the empty text.
//
// Host texts hold at most kTAILLE_NOM_HOTE characters with their terminator;
// longer ones are cut. A null text reads as the empty one.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr int kTAILLE_NOM_HOTE = 1025;          // a host name, terminator included
inline constexpr int kTAILLE_HOTE_EXTRAIT = 1026;      // the host buffer of ExtraitPort

// The text is a bare IPv6 address (rule above).
bool bIsIPv6(const wchar_t* pszTexte);
// The text is a dotted IPv4 address: exactly four groups of one to three
// decimal digits, each at most 255, separated by dots; spaces and tabs may
// follow the fourth group; nothing else.
bool bIsIPv4(const wchar_t* pszTexte);

// A bare IPv6 address in brackets, anything else copied.
// REQUIRES: pszOut holds kTAILLE_NOM_HOTE characters.
void FormatHostNameRFC2732(wchar_t* pszOut, const wchar_t* pszHote);
// "[host]:port" for a bare IPv6 address, else "host:port" (decimal port).
// REQUIRES: pszOut holds kTAILLE_NOM_HOTE characters.
void ConstruitNomAvecPort(wchar_t* pszOut, const wchar_t* pszHote, unsigned short nPort);

// Splits "host:port", "[v6]:port", "[v6]", a bare IPv6 address or a plain
// host. Leading blanks are skipped and trailing blanks of the host removed.
// A bare IPv6 address is all host. Otherwise the last colon marks the port,
// except one inside the brackets of a text that begins with "[" and holds
// "]" (the host is then what lies between them). The host goes to pszHote
// (when given), cut to 1025 characters. The port (when asked) is the decimal
// number after the colon, read as far as digits go (none gives 0; a larger
// number keeps its value modulo 65536), or nDefaut without a colon.
// REQUIRES: pszHote, when given, holds kTAILLE_HOTE_EXTRAIT characters.
void ExtraitPort(const wchar_t* pszTexte, unsigned short nDefaut, wchar_t* pszHote, unsigned short* pnPort);

}  // namespace vj
