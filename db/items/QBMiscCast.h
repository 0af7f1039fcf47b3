// The cast of key and filter bounds to an item's value type.
#pragma once

namespace vj {

class CAny;
class CItem;

// Combination items get their stored value (unsigned 64-bit, a binary
// buffer above 8 bytes), enumeration items their 32-bit stored value, unless
// the stored-form flag is set (a refusal: the item's cast error 71051).
// Numeric items given a one-byte ANSI text 0xFF or 0x00, or a one-character
// wide text -1 or 0, get the maximum or minimum of their type; date-time
// items given the one-character maximum get 9999-12-31 23:59:59.999; any
// other value is converted (71051 when it cannot be), decimals then brought
// to the item's precision and scale. A binary value given for a Unicode
// text item is read as its stored form first (QBMISC_bTexteDeFormeStockee).
void QBMISC_CastForFilter(const CItem* pclItem, CAny* pclValeur, signed char bFormeStockee);

// A binary value given for a Unicode text item (not a composed key) is the
// item's stored form, as its key value holds it: UTF-16 units up to their
// terminator (pairs joined). It becomes that text (kind 110, the wide text
// of the language's bounds, its null mark kept), followed by U+FFFF when
// only bytes 0xFF follow the text (a bound closed to take every text that
// starts with it). False, the value unchanged, for any other item or value.
bool QBMISC_bTexteDeFormeStockee(const CItem* pclItem, CAny* pclValeur);

}  // namespace vj
