/*
 * Compares two container elements, or a search key and an element, for sorts and searches, and
 * picks the comparison function that fits the type and the container. A chooser returns a plain
 * function pointer once per sort; that function finds the member inside the element, then hands
 * both addresses to a comparison for the value kind. All the functions share one CParametre, whose
 * nOffset holds a byte offset for some and the address of an STInfoTri or a CParametreTri for
 * others, so function and parameter must be prepared together. CParametreTri at the end holds an
 * ordered list of criteria objects and reads such a list from a text like "+a;-b". Results are
 * negative, zero or positive, and the first criterion that differs decides.
 */
#include "vm/types/CComparaison.h"

#include <cwchar>

#include <cstring>
#include <string>
#include <vector>

#include "util/strings/CKLBIN.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringCompareOptions.h"
#include "util/values/CDecimal.h"
#include "util/any/CAny.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/types/CCritereTri.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

using CParametre = CComparaison::CParametre;

// Clears bit 8 of a type code before it is compared with the plain codes: 0x0108 & 0xFEFF gives 8.
constexpr u16 kMASQUE_NULL = 0xFEFF;
constexpr u32 kOPTION_COMPAT_ANSI = 16;
constexpr unsigned int kLCID_COURANT = 0x10000000;

// Compares instead of subtracting, so distant values cannot overflow: the smallest and the largest
// 32-bit integers still give -1.
int nOrdre(i64 a, i64 b) { return a < b ? -1 : a > b ? 1 : 0; }

// Copies the bytes out rather than dereferencing a cast pointer, since a member inside a packed
// element may lie at an address not aligned for T.
template <typename T>
T Lit(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

const unsigned char* pbyA(const void* p, std::uintptr_t nOffset) {
  return static_cast<const unsigned char*>(p) + nOffset;
}

// A parameter without a type gives code 0, which the switches below send to their default case.
u16 wType(const CParametre& st) { return st.pclType != nullptr ? st.pclType->wGetTypeMasque() : 0; }
u32 dwExtra(const CParametre& st) { return st.pclType != nullptr ? st.pclType->dwGetExtra() : 0; }

// ---- Value kinds over the addresses of the two values.

int nEntier(const void* p1, const void* p2) { return nOrdre(Lit<i32>(p1), Lit<i32>(p2)); }

// The type's extra word packs the precision in bits 8 to 15 and the scale in bits 0 to 7: 0x0A02
// reads as precision 10, scale 2. Both operands use the same word, so they must have the same
// declared format.
int nDecimalInline(const void* p1, const void* p2, const CParametre& st) {
  const u32 dw = dwExtra(st);
  const int nPrecision = static_cast<int>(dw >> 8 & 0xFF);
  const int nEchelle = static_cast<int>(dw & 0xFF);
  CDecimal d1(38, 0);
  CDecimal d2(38, 0);
  d1.SetUtileData(nPrecision, nEchelle, p1);
  d2.SetUtileData(nPrecision, nEchelle, p2);
  return d1.nCompare(&d2);
}

int nDecimalReference(const void* p1, const void* p2) {
  const auto* pcl1 = Lit<const CDecimal*>(p1);
  const auto* pcl2 = Lit<const CDecimal*>(p2);
  // A null reference comes before a decimal and equals another null: null against a value gives
  // nOrdre(0, 1), which is -1.
  if (pcl1 == nullptr || pcl2 == nullptr) return nOrdre(pcl1 != nullptr, pcl2 != nullptr);
  return pcl1->nCompare(pcl2);
}

// A shared string's characters and length (an absent string: empty).
template <typename T>
struct STTexte {
  const T* psz;
  int n;
};
template <typename T>
STTexte<T> stTexte(const void* pCaracteres) {
  // The string block stores its length in bytes, so it is divided by the character size: 10 bytes
  // are 5 characters of 2 bytes. The length comes from the header, so a zero inside the text does
  // not end it.
  if (pCaracteres == nullptr) return {reinterpret_cast<const T*>(CBaseStrMem::ChaineVide), 0};
  return {static_cast<const T*>(pCaracteres),
          static_cast<int>(strblock::Header(pCaracteres)->nLength / sizeof(T))};
}

// Binary order of the bytes as they lie, the shorter first on a common
// prefix.
int nBinaire(const void* p1, std::size_t n1, const void* p2, std::size_t n2) {
  // With one side empty there is no common prefix and memcmp is not called; the lengths then
  // decide. "ab" against "abc" has equal first 2 bytes, then 2 < 3 gives -1.
  const int n = n1 != 0 && n2 != 0 ? std::memcmp(p1, p2, std::min(n1, n2)) : 0;
  if (n != 0) return n < 0 ? -1 : 1;
  return nOrdre(static_cast<i64>(n1), static_cast<i64>(n2));
}

// Wide texts have three orders, tried in this sequence: the options' comparison when nOption is
// not 0, the byte order in ANSI compatibility, else the lexicographic order of the locale
// constant. The options travel in the high half of nOption, so 0x00030000 passes 3.
int nTexte(const STTexte<wchar_t>& a, const STTexte<wchar_t>& b, const CParametre& st) {
  if (st.nOption != 0) return STR_ChaineCompareW(a.psz, a.n, b.psz, b.n, static_cast<int>(st.nOption >> 16));
  // The lengths become byte counts here. The order is that of memory bytes, not of character
  // codes: on a little-endian machine U+0100 (bytes 00 01) comes before U+0061 (bytes 61 00).
  if (st.bCompatAnsi) return nBinaire(a.psz, a.n * sizeof(wchar_t), b.psz, b.n * sizeof(wchar_t));
  return STR_nCompareStringLexicoW(a.psz, a.n, b.psz, b.n, kLCID_COURANT);
}

// For 8-bit texts the byte order is the rule whenever no option is set, so bCompatAnsi changes
// nothing here.
int nTexte(const STTexte<char>& a, const STTexte<char>& b, const CParametre& st) {
  if (st.nOption != 0) return STR_ChaineCompareA(a.psz, a.n, b.psz, b.n, static_cast<int>(st.nOption >> 16));
  return nBinaire(a.psz, static_cast<std::size_t>(a.n), b.psz, static_cast<std::size_t>(b.n));
}

template <typename T>
int nChaine(const void* p1, const void* p2, const CParametre& st) {
  // Both arguments are the addresses of the string pointers, not of the characters; Lit reads the
  // pointers, and a null one compares as the empty text.
  return nTexte(stTexte<T>(Lit<const void*>(p1)), stTexte<T>(Lit<const void*>(p2)), st);
}

// ---- Inline text and buffer forms, as owned values.
struct STValeurX {
  enum EGenre { AUCUN, LARGE, ETROIT, OCTETS } eGenre = AUCUN;
  std::wstring w;
  std::string a;
};

// One side of an inline form converted into an owned value (a wide or
// 8-bit text, or bytes); any other type converts to nothing (the
// comparison gives 0). Answers the kind.
int __s_nRemplitChaineX(const void* p, const CParametre& st, STValeurX& v) {
  // Clears what an earlier conversion may have left, so a type that matches no case answers AUCUN
  // with empty texts.
  v = STValeurX();
  const u16 w = wType(st);
  const u32 dwExtra_ = dwExtra(st);
  const auto* pby = static_cast<const unsigned char*>(p);
  switch (w) {
    // Up to the zero, at most the capacity: an ASCIIZ field of N bytes
    // filled to its end has no zero of its own.
    case 16:
      v.eGenre = STValeurX::LARGE;
      // The extra word is the capacity in characters. A field of 5 holding AB and a zero gives 2
      // characters; one filled with ABCDE gives 5, without reading past the field.
      if (dwExtra_ != 0) {
        const auto* psz = static_cast<const wchar_t*>(p);
        v.w.assign(psz, wcsnlen(psz, dwExtra_));
      }
      break;
    case 19:
    case 23:
      v.eGenre = STValeurX::ETROIT;
      if (dwExtra_ != 0) {
        const auto* psz = reinterpret_cast<const char*>(pby);
        v.a.assign(psz, strnlen(psz, dwExtra_));
      } else if (w == 23) {
        // Type 23 without a capacity is read up to its zero; type 19 without one stays empty here,
        // because that form is a shared string and pfnValeur sends it to nChaine<char>.
        v.a = reinterpret_cast<const char*>(pby);
      }
      break;
    case 21:
      v.eGenre = STValeurX::ETROIT;
      // A length byte past the field's N characters reads the N.
      v.a.assign(reinterpret_cast<const char*>(pby) + 1,
                 dwExtra_ != 0 && pby[0] > dwExtra_ ? dwExtra_ : pby[0]);
      break;
    case 22:
      v.eGenre = STValeurX::ETROIT;
      // The all-ones extra word stands for no fixed length, so the text runs to its zero.
      // Otherwise exactly that many bytes are taken, trailing spaces and zeros included, and they
      // count in the comparison.
      if (dwExtra_ == 0xFFFFFFFFu) {
        v.a = reinterpret_cast<const char*>(pby);
      } else {
        v.a.assign(reinterpret_cast<const char*>(pby), dwExtra_);
      }
      break;
    case 28:
      v.eGenre = STValeurX::OCTETS;
      // A buffer has a fixed size and no terminator, so zeros inside it are data like the other
      // bytes.
      v.a.assign(reinterpret_cast<const char*>(pby), dwExtra_);
      break;
    default:
      break;
  }
  return v.eGenre;
}

int nChaineX(const void* p1, const void* p2, const CParametre& st) {
  STValeurX a;
  STValeurX b;
  // Both sides are converted with the same type, so they get the same kind, and the switch below
  // needs to look at only one of them.
  __s_nRemplitChaineX(p1, st, a);
  __s_nRemplitChaineX(p2, st, b);
  switch (a.eGenre) {
    case STValeurX::LARGE:
      return nTexte(STTexte<wchar_t>{a.w.c_str(), static_cast<int>(a.w.size())},
                    STTexte<wchar_t>{b.w.c_str(), static_cast<int>(b.w.size())}, st);
    case STValeurX::ETROIT:
      return nTexte(STTexte<char>{a.a.c_str(), static_cast<int>(a.a.size())},
                    STTexte<char>{b.a.c_str(), static_cast<int>(b.a.size())}, st);
    case STValeurX::OCTETS:
      return nBinaire(a.a.data(), a.a.size(), b.a.data(), b.a.size());
    default:
      return 0;
  }
}

// The arguments are the addresses of the two enumeration value pointers. The answer of s_bCompare
// is not read; n starts at 0, so a call that leaves it untouched counts as equal.
int nEnum(const void* p1, const void* p2) {
  int n = 0;
  CValeurEnumerationExec::s_bCompare(Lit<const CValeurEnumerationExec*>(p1), Lit<const CValeurEnumerationExec*>(p2),
                                     n);
  return n;
}

// Handles the types without a dedicated comparison. The same type code is given for both operands,
// so a search key that arrives here must have the member's own type. The return code is not read,
// and the result is 0 unless nComparaisonEx writes it.
int nGenerique(const void* p1, const void* p2, const CParametre& st) {
  const u16 w = wType(st);
  int nResultat = 0;
  nComparaisonEx(p1, w, p2, w, &nResultat, st.bCompatAnsi ? kOPTION_COMPAT_ANSI : 0, nullptr);
  return nResultat;
}

// The comparison of one value kind by the type rules of the chooser.
using PFN_Valeur = int (*)(const void*, const void*, const CParametre&);
// Gives nEntier, which needs no parameter, the signature of the PFN_Valeur pointers.
int nValeurEntier(const void* p1, const void* p2, const CParametre&) { return nEntier(p1, p2); }
int nValeurDecimal(const void* p1, const void* p2, const CParametre& st) { return nDecimalInline(p1, p2, st); }

// For types 16 and 19 the extra word tells the storage: 0 is a pointer to a shared string, another
// value is a text held inline with that capacity. Choosing the wrong one would read characters as
// a pointer. A null type goes to the generic comparison.
PFN_Valeur pfnValeur(const CTypeCommun* pclType) {
  const u16 w = pclType != nullptr ? pclType->wGetTypeMasque() : 0;
  const u32 dw = pclType != nullptr ? pclType->dwGetExtra() : 0;
  switch (w) {
    case 8: return &nValeurEntier;
    case 13: return &nValeurDecimal;
    case 16: return dw == 0 ? &nChaine<wchar_t> : &nChaineX;
    case 19: return dw == 0 ? &nChaine<char> : &nChaineX;
    case 21: case 22: case 23: return &nChaineX;
    case 28: return dw != 0 ? &nChaineX : &nGenerique;
    default: return &nGenerique;
  }
}

// The empty-element rule of a sort, then the value kind.
template <const unsigned char* (*Valeur)(const void*, std::uintptr_t)>
int nAvecVide(const void* p1, const void* p2, const CParametre& st, PFN_Valeur pfn) {
  const unsigned char* pby1 = Valeur(p1, st.nOffset);
  const unsigned char* pby2 = Valeur(p2, st.nOffset);
  // An empty element goes after a filled one, and two empty ones are equal, which the sort needs
  // for a consistent order. Callers that swap the elements for a descending order therefore get
  // the empty ones first.
  if (pby1 == nullptr || pby2 == nullptr) {
    if (pby1 == nullptr && pby2 == nullptr) return 0;
    return pby1 == nullptr ? 1 : -1;
  }
  return pfn(pby1, pby2, st);
}

// Several members in priority order, each in its direction; Valeur gives
// the member area of an element (null: empty).
template <const unsigned char* (*Valeur)(const void*, std::uintptr_t)>
int nMembres(const void* p1, const void* p2, const CParametre& st) {
  // Here nOffset is not an offset: it carries the address of the criteria block. Without a block
  // all elements are equal.
  const auto* pstInfo = reinterpret_cast<const CComparaison::STInfoTri*>(st.nOffset);
  if (pstInfo == nullptr) return 0;
  for (int i = 0; i < pstInfo->nNbCritere; ++i) {
    const CComparaison::STCritereTri& c = pstInfo->pstCritere[i];
    // Each criterion gets its own parameter with a true byte offset, since nAvecVide would
    // otherwise add the address of the criteria block to the element.
    CParametre stMembre;
    stMembre.nOffset = c.nOffset;
    stMembre.pclType = c.pclType;
    stMembre.bCompatAnsi = st.bCompatAnsi;
    stMembre.nOption = st.nOption;
    // Descending swaps the operands. With a ascending and b descending, (1, 5) against (1, 9) ties
    // on a, then compares 9 with 5 and gives 1, so (1, 9) comes first.
    const void* a = c.bCroissant != 0 ? p1 : p2;
    const void* b = c.bCroissant != 0 ? p2 : p1;
    const int n = nAvecVide<Valeur>(a, b, stMembre, pfnValeur(c.pclType));
    if (n != 0) return n;
  }
  return 0;
}

// Gives nMembres the same accessor form as the other shapes. The structure lies in the element
// itself, so the result is not null and the empty-element rule does not apply.
const unsigned char* pbyInline(const void* p, std::uintptr_t nOffset) { return pbyA(p, nOffset); }

// A cell of a row: the index of 32-bit integers and dynamic strings, the
// byte offset of the other kinds.
int nCellules(const void* p1, const void* p2, const CParametre& st, std::size_t nTailleIndice) {
  const auto* pstInfo = reinterpret_cast<const CComparaison::STInfoTri*>(st.nOffset);
  if (pstInfo == nullptr) return 0;
  for (int i = 0; i < pstInfo->nNbCritere; ++i) {
    const CComparaison::STCritereTri& c = pstInfo->pstCritere[i];
    // The copy keeps the address of the criteria block in nOffset; that does no harm, because the
    // value comparisons receive final addresses and do not read that field.
    CParametre stCellule = st;
    stCellule.pclType = c.pclType != nullptr ? c.pclType : st.pclType;
    // A size that is not 0 turns the criterion's nOffset from a column index into bytes: column 3
    // of 32-bit integers lies at 3 * 4 = 12. With 0 it already is a byte offset.
    const std::uintptr_t nOffset = nTailleIndice != 0 ? c.nOffset * nTailleIndice : c.nOffset;
    const void* a = pbyA(c.bCroissant != 0 ? p1 : p2, nOffset);
    const void* b = pbyA(c.bCroissant != 0 ? p2 : p1, nOffset);
    const int n = pfnValeur(stCellule.pclType)(a, b, stCellule);
    if (n != 0) return n;
  }
  return 0;
}

// ---- Search keys.

// A decimal reference key against a decimal held inline.
int nDecimalCle(const void* pCle, const void* pMembre, const CParametre& st) {
  // The two sides are stored differently: the key is the address of a pointer to a decimal, the
  // member is the packed decimal itself, unpacked with the precision and scale of the member's
  // type.
  const auto* pclCle = Lit<const CDecimal*>(pCle);
  const u32 dw = dwExtra(st);
  CDecimal d(38, 0);
  d.SetUtileData(static_cast<int>(dw >> 8 & 0xFF), static_cast<int>(dw & 0xFF), pMembre);
  // A null key comes before every member.
  if (pclCle == nullptr) return -1;
  return pclCle->nCompare(&d);
}
// Takes the member first, as the descending searches pass it. The sign is turned, so a null key
// gives 1 here.
int nDecimalMembreCle(const void* pMembre, const void* pCle, const CParametre& st) { return -nDecimalCle(pCle, pMembre, st); }

// A shared string or buffer key against an inline form: only the element
// is converted.
int nChaineXCle(const void* pCle, const void* pMembre, const CParametre& st) {
  // The element is converted first because its kind tells how to read the key's block: as wide
  // characters, 8-bit characters or raw bytes. The key must hold that same kind; nothing converts
  // it.
  STValeurX b;
  __s_nRemplitChaineX(pMembre, st, b);
  const void* pCaracteres = Lit<const void*>(pCle);
  switch (b.eGenre) {
    case STValeurX::LARGE:
      return nTexte(stTexte<wchar_t>(pCaracteres), STTexte<wchar_t>{b.w.c_str(), static_cast<int>(b.w.size())}, st);
    case STValeurX::ETROIT:
      return nTexte(stTexte<char>(pCaracteres), STTexte<char>{b.a.c_str(), static_cast<int>(b.a.size())}, st);
    case STValeurX::OCTETS: {
      const STTexte<char> a = stTexte<char>(pCaracteres);
      return nBinaire(a.psz, static_cast<std::size_t>(a.n), b.a.data(), b.a.size());
    }
    default:
      return 0;
  }
}
// The descending counterpart: same comparison, member first, sign turned.
int nChaineXMembreCle(const void* pMembre, const void* pCle, const CParametre& st) {
  return -nChaineXCle(pCle, pMembre, st);
}

// A search of one member of an element of a shape: -1 for an empty element.
template <const unsigned char* (*Valeur)(const void*, std::uintptr_t)>
int nChercheForme(const void* pCle, const void* p, const CParametre& st, PFN_Valeur pfn) {
  const unsigned char* pby = Valeur(p, st.nOffset);
  // The key is the left operand, so a negative result means that it belongs before the element.
  return pby != nullptr ? pfn(pCle, pby, st) : -1;
}
template <const unsigned char* (*Valeur)(const void*, std::uintptr_t)>
int nChercheFormeDec(const void* pCle, const void* p, const CParametre& st, PFN_Valeur pfn) {
  const unsigned char* pby = Valeur(p, st.nOffset);
  // The operands are exchanged for the descending order, so the function received must expect the
  // member first. An empty element keeps its -1.
  return pby != nullptr ? pfn(pby, pCle, st) : -1;
}

// The comparison of a search key with a member by kind: typed kinds take
// the key first; generic members compare two values of the member type.
enum EGenreCle { CLE_TYPEE, CLE_GENERIQUE };
// The typed codes listed here must stay the same as those nCleMembre handles by itself. The kind
// decides how nChercheMembres applies the direction.
EGenreCle eGenreCle(const CTypeCommun* pclType) {
  const u16 w = pclType != nullptr ? pclType->wGetTypeMasque() : 0;
  const u32 dw = pclType != nullptr ? pclType->dwGetExtra() : 0;
  switch (w) {
    case 8: case 13: case 16: case 19: case 21: case 22: case 23: return CLE_TYPEE;
    case 28: return dw != 0 ? CLE_TYPEE : CLE_GENERIQUE;
    default: return CLE_GENERIQUE;
  }
}
// Compares one key with one member, with the key on the left. It differs from pfnValeur because
// the key's storage may differ from the member's: a decimal key is a reference and the key of an
// inline text is a shared string.
int nCleMembre(const void* pCle, const void* pMembre, const CParametre& st) {
  const u16 w = wType(st);
  const u32 dw = dwExtra(st);
  switch (w) {
    case 8: return nEntier(pCle, pMembre);
    case 13: return nDecimalCle(pCle, pMembre, st);
    case 16: return dw == 0 ? nChaine<wchar_t>(pCle, pMembre, st) : nChaineXCle(pCle, pMembre, st);
    case 19: return dw == 0 ? nChaine<char>(pCle, pMembre, st) : nChaineXCle(pCle, pMembre, st);
    case 21: case 22: case 23: return nChaineXCle(pCle, pMembre, st);
    // A buffer without a size leaves the switch and is compared by the generic function below.
    case 28: if (dw != 0) return nChaineXCle(pCle, pMembre, st); break;
    default: break;
  }
  return nGenerique(pCle, pMembre, st);
}

// Several members against an array of key references. bDirectionTypee:
// typed kinds follow the criterion's direction too.
template <const unsigned char* (*Valeur)(const void*, std::uintptr_t)>
int nChercheMembres(const void* pCle, const void* p, const CParametre& st, bool bDirectionTypee) {
  const auto* pstInfo = reinterpret_cast<const CComparaison::STInfoTri*>(st.nOffset);
  if (pstInfo == nullptr || pCle == nullptr) return 0;
  // The key is an array of addresses, one per criterion and in the same order, so it needs at
  // least nNbCritere entries.
  const auto* tabCle = static_cast<const void* const*>(pCle);
  for (int i = 0; i < pstInfo->nNbCritere; ++i) {
    const CComparaison::STCritereTri& c = pstInfo->pstCritere[i];
    const unsigned char* pby = Valeur(p, c.nOffset);
    // An empty element ends the comparison at once, whatever criteria remain and whatever their
    // direction.
    if (pby == nullptr) return -1;
    CParametre stMembre;
    stMembre.pclType = c.pclType;
    stMembre.bCompatAnsi = st.bCompatAnsi;
    stMembre.nOption = st.nOption;
    // Generic members follow the criterion's direction in every case, typed ones just when the
    // caller asks. With key 5, member 9 and a descending criterion, a typed member gives 1 when
    // bDirectionTypee is set and -1 when it is not.
    const bool bSuitDirection = bDirectionTypee || eGenreCle(c.pclType) == CLE_GENERIQUE;
    int n;
    if (eGenreCle(c.pclType) == CLE_GENERIQUE) {
      n = c.bCroissant != 0 || !bSuitDirection ? nGenerique(tabCle[i], pby, stMembre)
                                                : nGenerique(pby, tabCle[i], stMembre);
    } else {
      n = nCleMembre(tabCle[i], pby, stMembre);
      if (bSuitDirection && c.bCroissant == 0) n = -n;
    }
    if (n != 0) return n;
  }
  return 0;
}

// Cells of a row against an array of key references.
int nChercheCellules(const void* pCle, const void* p, const CParametre& st, std::size_t nTailleIndice) {
  const auto* pstInfo = reinterpret_cast<const CComparaison::STInfoTri*>(st.nOffset);
  if (pstInfo == nullptr || pCle == nullptr) return 0;
  const auto* tabCle = static_cast<const void* const*>(pCle);
  for (int i = 0; i < pstInfo->nNbCritere; ++i) {
    const CComparaison::STCritereTri& c = pstInfo->pstCritere[i];
    CParametre stCellule = st;
    stCellule.pclType = c.pclType != nullptr ? c.pclType : st.pclType;
    const std::uintptr_t nOffset = nTailleIndice != 0 ? c.nOffset * nTailleIndice : c.nOffset;
    const void* pCellule = pbyA(p, nOffset);
    const int n = c.bCroissant != 0 ? nCleMembre(tabCle[i], pCellule, stCellule)
                                    : -nCleMembre(tabCle[i], pCellule, stCellule);
    if (n != 0) return n;
  }
  return 0;
}

}  // namespace

// ---- Element shapes -----------------------------------------------------------------------------------------

const unsigned char* CComparaison::s_pbyValeurClasse(const void* pElement, std::uintptr_t nOffset) {
  auto* pclInstance = Lit<CInstanceClasse*>(pElement);
  if (pclInstance == nullptr ||
      (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) != 0) {
    return nullptr;
  }
  const unsigned char* pby = CInstanceClasse::s_byOperateurAdresse(pclInstance);
  return pby != nullptr ? pby + nOffset : nullptr;
}

// The element holds a pointer to a structure object; an object without its value block is as empty
// as a null pointer.
const unsigned char* CComparaison::s_pbyValeurDynStruct(const void* pElement, std::uintptr_t nOffset) {
  const auto* pcl = Lit<const CObjetStructureDynamique*>(pElement);
  if (pcl == nullptr || pcl->pbyGetMemoire() == nullptr) return nullptr;
  return pcl->pbyGetMemoire() + nOffset;
}

// ---- Offset shape -----------------------------------------------------------------------------------------------

int CComparaison::s_nCompareEntierOffset(const void* p1, const void* p2, const CParametre& st) {
  return nEntier(pbyA(p1, st.nOffset), pbyA(p2, st.nOffset));
}
// Descending exchanges the elements and reuses the ascending function, so both orders agree on
// what is equal. The other functions ending in Dec that compare two elements do the same.
int CComparaison::s_nCompareEntierOffsetDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareEntierOffset(p2, p1, st);
}
// For decimals packed in the element; the parameter's type must give their precision and scale.
int CComparaison::s_nCompareDecimalOffset_PSB_PSB(const void* p1, const void* p2, const CParametre& st) {
  return nDecimalInline(pbyA(p1, st.nOffset), pbyA(p2, st.nOffset), st);
}
int CComparaison::s_nCompareDecimalOffsetDec_PSB_PSB(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareDecimalOffset_PSB_PSB(p2, p1, st);
}
int CComparaison::s_nCompareDecimalOffset_PTR_PTR(const void* p1, const void* p2, const CParametre&) {
  return nDecimalReference(p1, p2);
}
int CComparaison::s_nCompareDecimalOffsetDec_PTR_PTR(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareDecimalOffset_PTR_PTR(p2, p1, st);
}
// For members that hold a pointer to a shared string; T must match the character width of the
// string block, since the length is computed from it.
template <typename T>
int CComparaison::s_nCompareChaineOffset(const void* p1, const void* p2, const CParametre& st) {
  return nChaine<T>(pbyA(p1, st.nOffset), pbyA(p2, st.nOffset), st);
}
template <typename T>
int CComparaison::s_nCompareChaineOffsetDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareChaineOffset<T>(p2, p1, st);
}
// For texts and buffers whose characters lie in the element. Both sides are copied into temporary
// strings on each call, which costs more than the shared-string form.
int CComparaison::s_nCompareChaineXOffset(const void* p1, const void* p2, const CParametre& st) {
  return nChaineX(pbyA(p1, st.nOffset), pbyA(p2, st.nOffset), st);
}
int CComparaison::s_nCompareChaineXOffsetDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareChaineXOffset(p2, p1, st);
}
// The member is a pointer to an enumeration value, which nEnum reads from the computed address.
int CComparaison::s_nCompareEnumOffset(const void* p1, const void* p2, const CParametre& st) {
  return nEnum(pbyA(p1, st.nOffset), pbyA(p2, st.nOffset));
}
int CComparaison::s_nCompareEnumOffsetDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareEnumOffset(p2, p1, st);
}
int CComparaison::s_nCompareOffset(const void* p1, const void* p2, const CParametre& st) {
  return nGenerique(pbyA(p1, st.nOffset), pbyA(p2, st.nOffset), st);
}
int CComparaison::s_nCompareOffsetDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareOffset(p2, p1, st);
}
// The key is the address of the value itself, not an element, so the offset is added on the
// element's side only.
int CComparaison::s_nChercheEntierOffset(const void* pCle, const void* p, const CParametre& st) {
  return nEntier(pCle, pbyA(p, st.nOffset));
}
template <typename T>
int CComparaison::s_nChercheChaineOffset(const void* pCle, const void* p, const CParametre& st) {
  return nChaine<T>(pCle, pbyA(p, st.nOffset), st);
}
int CComparaison::s_nChercheOffset(const void* pCle, const void* p, const CParametre& st) {
  return nGenerique(pCle, pbyA(p, st.nOffset), st);
}
// The generic comparison takes both operands in the same form, so descending just exchanges them.
int CComparaison::s_nChercheOffsetDec(const void* pCle, const void* p, const CParametre& st) {
  return nGenerique(pbyA(p, st.nOffset), pCle, st);
}

// ---- Classe and DynStruct shapes ------------------------------------------------------------------------------

#define VJ_COMPARE_FORME(Nom, Forme, Valeur, Fonction)                                             \
  int CComparaison::Nom(const void* p1, const void* p2, const CParametre& st) {                   \
    return nAvecVide<&CComparaison::Forme>(p1, p2, st, Fonction);                                 \
  }                                                                                                \
  int CComparaison::Nom##Dec(const void* p1, const void* p2, const CParametre& st) { return Nom(p2, p1, st); }

// Each of these lines defines an ascending function and its twin ending in Dec. The twin calls the
// first with the elements exchanged, so empty elements, last in ascending order, come first in
// descending order.
VJ_COMPARE_FORME(s_nCompareEntierClasse, s_pbyValeurClasse, Entier, &nValeurEntier)
VJ_COMPARE_FORME(s_nCompareChaineXClasse, s_pbyValeurClasse, ChaineX, &nChaineX)
VJ_COMPARE_FORME(s_nCompareDecimalClasse, s_pbyValeurClasse, Decimal, &nValeurDecimal)
VJ_COMPARE_FORME(s_nCompareEntierDynStruct, s_pbyValeurDynStruct, Entier, &nValeurEntier)
VJ_COMPARE_FORME(s_nCompareChaineXDynStruct, s_pbyValeurDynStruct, ChaineX, &nChaineX)
VJ_COMPARE_FORME(s_nCompareDecimalDynStruct, s_pbyValeurDynStruct, Decimal, &nValeurDecimal)

#undef VJ_COMPARE_FORME

template <typename T>
int CComparaison::s_nCompareChaineClasse(const void* p1, const void* p2, const CParametre& st) {
  // The string kinds are written apart from the macro lines because their functions are templates
  // on the character type. The empty-element rule is the same.
  return nAvecVide<&CComparaison::s_pbyValeurClasse>(p1, p2, st, &nChaine<T>);
}
template <typename T>
int CComparaison::s_nCompareChaineClasseDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareChaineClasse<T>(p2, p1, st);
}
template <typename T>
int CComparaison::s_nCompareChaineDynStruct(const void* p1, const void* p2, const CParametre& st) {
  return nAvecVide<&CComparaison::s_pbyValeurDynStruct>(p1, p2, st, &nChaine<T>);
}
template <typename T>
int CComparaison::s_nCompareChaineDynStructDec(const void* p1, const void* p2, const CParametre& st) {
  return s_nCompareChaineDynStruct<T>(p2, p1, st);
}

// The member address is found again at each call, so an instance destroyed since the last
// comparison is seen as empty and gives -1.
int CComparaison::s_nChercheEntierClasse(const void* pCle, const void* p, const CParametre& st) {
  const unsigned char* pby = s_pbyValeurClasse(p, st.nOffset);
  return pby != nullptr ? nEntier(pCle, pby) : -1;
}
int CComparaison::s_nChercheEntierDynStruct(const void* pCle, const void* p, const CParametre& st) {
  const unsigned char* pby = s_pbyValeurDynStruct(p, st.nOffset);
  return pby != nullptr ? nEntier(pCle, pby) : -1;
}

// ---- Several members ------------------------------------------------------------------------------------------

int CComparaison::s_nCompareStruct(const void* p1, const void* p2, const CParametre& st) {
  // For the three functions of this group st.nOffset must hold the address of an STInfoTri. They
  // differ only in how the member area is reached: inside the element, through a structure object,
  // or through an instance.
  return nMembres<&pbyInline>(p1, p2, st);
}
int CComparaison::s_nCompareDynStruct(const void* p1, const void* p2, const CParametre& st) {
  return nMembres<&CComparaison::s_pbyValeurDynStruct>(p1, p2, st);
}
int CComparaison::s_nCompareClasse(const void* p1, const void* p2, const CParametre& st) {
  return nMembres<&CComparaison::s_pbyValeurClasse>(p1, p2, st);
}

// ---- Criteria objects -----------------------------------------------------------------------------------------

int CComparaison::s_nCompareDINOCritere(const void* p1, const void* p2, const CParametre& st) {
  // Here nOffset carries the address of a CParametreTri, and each element holds a pointer to an
  // object. Without a parameter object n stays 0 and the elements count as equal; the success flag
  // of bCompareElement is not read.
  auto* pcl = reinterpret_cast<CParametreTri*>(st.nOffset);
  int n = 0;
  if (pcl != nullptr) pcl->bCompareElement(Lit<CGeneriqueObjet*>(p1), Lit<CGeneriqueObjet*>(p2), n);
  return n;
}
// The key argument is not used: the values searched for are those that the CParametreTri already
// holds, one per criterion.
int CComparaison::s_nChercheDINOCritere(const void*, const void* p, const CParametre& st) {
  auto* pcl = reinterpret_cast<CParametreTri*>(st.nOffset);
  int n = 0;
  if (pcl != nullptr) pcl->bCompareElement(Lit<CGeneriqueObjet*>(p), n);
  return n;
}

// ---- Cells of rows ----------------------------------------------------------------------------------------------

int CComparaison::s_nCompareEntierCritere(const void* p1, const void* p2, const CParametre& st) {
  // Here the criterion's nOffset counts 32-bit cells, so column 2 lies 8 bytes into the row.
  return nCellules(p1, p2, st, sizeof(i32));
}
template <typename T>
int CComparaison::s_nCompareChaineCritere(const void* p1, const void* p2, const CParametre& st) {
  // String cells are pointers, so the index is multiplied by the pointer size: column 2 lies at
  // byte 16 when pointers have 8 bytes.
  return nCellules(p1, p2, st, sizeof(void*));
}
int CComparaison::s_nCompareCritere(const void* p1, const void* p2, const CParametre& st) {
  // Cells of mixed kinds have no common size, so the 0 tells nCellules that the criteria hold byte
  // offsets.
  return nCellules(p1, p2, st, 0);
}

// ---- Searches of one member ----------------------------------------------------------------------------------

int CComparaison::s_nChercheDecimalOffset_PTR_PSB(const void* pCle, const void* p, const CParametre& st) {
  return nDecimalCle(pCle, pbyA(p, st.nOffset), st);
}
int CComparaison::s_nChercheDecimalOffset_PTR_PSBDec(const void* pCle, const void* p, const CParametre& st) {
  return nDecimalMembreCle(pbyA(p, st.nOffset), pCle, st);
}
int CComparaison::s_nChercheChaineXOffset(const void* pCle, const void* p, const CParametre& st) {
  return nChaineXCle(pCle, pbyA(p, st.nOffset), st);
}
// The member goes first into the function that turns the sign, which gives the descending order
// without converting the key.
int CComparaison::s_nChercheChaineXOffsetDec(const void* pCle, const void* p, const CParametre& st) {
  return nChaineXMembreCle(pbyA(p, st.nOffset), pCle, st);
}
int CComparaison::s_nChercheEnumOffset(const void* pCle, const void* p, const CParametre& st) {
  // Key and member are both addresses of an enumeration value pointer, so the comparison of two
  // elements serves here unchanged.
  return nEnum(pCle, pbyA(p, st.nOffset));
}

// Two functions are needed because key and member are stored differently: the first expects the
// key on the left, FonctionDec the member. Giving the same function twice would read one form as
// the other.
#define VJ_CHERCHE_FORME(Nom, Forme, Fonction, FonctionDec)                                        \
  int CComparaison::Nom(const void* pCle, const void* p, const CParametre& st) {                  \
    return nChercheForme<&CComparaison::Forme>(pCle, p, st, Fonction);                            \
  }                                                                                                \
  int CComparaison::Nom##Dec(const void* pCle, const void* p, const CParametre& st) {             \
    return nChercheFormeDec<&CComparaison::Forme>(pCle, p, st, FonctionDec);                      \
  }

// In both directions of each pair, an empty element gives -1 without calling the value comparison.
VJ_CHERCHE_FORME(s_nChercheDecimalClasse, s_pbyValeurClasse, &nDecimalCle, &nDecimalMembreCle)
VJ_CHERCHE_FORME(s_nChercheChaineXClasse, s_pbyValeurClasse, &nChaineXCle, &nChaineXMembreCle)
VJ_CHERCHE_FORME(s_nChercheDecimalDynStruct, s_pbyValeurDynStruct, &nDecimalCle, &nDecimalMembreCle)
VJ_CHERCHE_FORME(s_nChercheChaineXDynStruct, s_pbyValeurDynStruct, &nChaineXCle, &nChaineXMembreCle)

#undef VJ_CHERCHE_FORME

int CComparaison::s_nChercheEntierClasseDec(const void* pCle, const void* p, const CParametre& st) {
  // An integer key has the same form as an integer member, so one symmetric function serves and
  // the exchange of operands in nChercheFormeDec gives the descending order.
  return nChercheFormeDec<&CComparaison::s_pbyValeurClasse>(pCle, p, st, &nValeurEntier);
}
int CComparaison::s_nChercheEntierDynStructDec(const void* pCle, const void* p, const CParametre& st) {
  return nChercheFormeDec<&CComparaison::s_pbyValeurDynStruct>(pCle, p, st, &nValeurEntier);
}
template <typename T>
int CComparaison::s_nChercheChaineClasse(const void* pCle, const void* p, const CParametre& st) {
  // The key is the address of a string pointer, the same form as the member, so nChaine compares
  // them directly.
  return nChercheForme<&CComparaison::s_pbyValeurClasse>(pCle, p, st, &nChaine<T>);
}
template <typename T>
int CComparaison::s_nChercheChaineClasseDec(const void* pCle, const void* p, const CParametre& st) {
  return nChercheFormeDec<&CComparaison::s_pbyValeurClasse>(pCle, p, st, &nChaine<T>);
}
template <typename T>
int CComparaison::s_nChercheChaineDynStruct(const void* pCle, const void* p, const CParametre& st) {
  return nChercheForme<&CComparaison::s_pbyValeurDynStruct>(pCle, p, st, &nChaine<T>);
}
template <typename T>
int CComparaison::s_nChercheChaineDynStructDec(const void* pCle, const void* p, const CParametre& st) {
  return nChercheFormeDec<&CComparaison::s_pbyValeurDynStruct>(pCle, p, st, &nChaine<T>);
}

// ---- Searches of several members -----------------------------------------------------------------------------

int CComparaison::s_nChercheStruct(const void* pCle, const void* p, const CParametre& st) {
  // The false means that integers, decimals and texts are compared in ascending sense whatever
  // their criterion says; generic members still follow it.
  return nChercheMembres<&pbyInline>(pCle, p, st, false);
}
int CComparaison::s_nChercheDynStruct(const void* pCle, const void* p, const CParametre& st) {
  return nChercheMembres<&CComparaison::s_pbyValeurDynStruct>(pCle, p, st, false);
}
int CComparaison::s_nChercheClasse(const void* pCle, const void* p, const CParametre& st) {
  return nChercheMembres<&CComparaison::s_pbyValeurClasse>(pCle, p, st, false);
}
int CComparaison::s_nChercheMembresDynStruct(const void* pCle, const void* p, const CParametre& st) {
  // The true applies the criterion's direction to the typed members too. This is the one
  // difference from the matching search above.
  return nChercheMembres<&CComparaison::s_pbyValeurDynStruct>(pCle, p, st, true);
}
int CComparaison::s_nChercheMembresClasse(const void* pCle, const void* p, const CParametre& st) {
  return nChercheMembres<&CComparaison::s_pbyValeurClasse>(pCle, p, st, true);
}

// ---- Cells of rows: more kinds and the searches ---------------------------------------------------------------

int CComparaison::s_nCompareDecimalCritere(const void* p1, const void* p2, const CParametre& st) {
  return nCellules(p1, p2, st, 0);
}
int CComparaison::s_nCompareChaineXCritere(const void* p1, const void* p2, const CParametre& st) {
  return nCellules(p1, p2, st, 0);
}
int CComparaison::s_nChercheEntierCritere(const void* pCle, const void* p, const CParametre& st) {
  // Must use the same index size as the sort of these rows, 4 bytes, or the search would read
  // other columns than the sort did.
  return nChercheCellules(pCle, p, st, sizeof(i32));
}
int CComparaison::s_nChercheDecimalCritere(const void* pCle, const void* p, const CParametre& st) {
  return nChercheCellules(pCle, p, st, 0);
}
template <typename T>
int CComparaison::s_nChercheChaineCritere(const void* pCle, const void* p, const CParametre& st) {
  // Index times pointer size, as in the sort of string cells; the other searches of this group
  // take byte offsets.
  return nChercheCellules(pCle, p, st, sizeof(void*));
}
int CComparaison::s_nChercheChaineXCritere(const void* pCle, const void* p, const CParametre& st) {
  return nChercheCellules(pCle, p, st, 0);
}
int CComparaison::s_nChercheCritere(const void* pCle, const void* p, const CParametre& st) {
  return nChercheCellules(pCle, p, st, 0);
}

// ---- Identity searches -----------------------------------------------------------------------------------------

namespace {
// Zero means the very same address. The order of two different addresses carries no meaning for
// the values; they are compared as integers because C++ does not specify the order of unrelated
// pointers.
int nIdentite(const void* a, const void* b) { return a == b ? 0 : (reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b) ? -1 : 1); }
}  // namespace

int CComparaison::s_nChercheStructureOffset(const void* pCle, const void* p, const CParametre& st) {
  // The key: the structure object's value block; the element: the
  // structure inline.
  const auto* pclCle = Lit<const CObjetStructureDynamique*>(pCle);
  // Matches only when the key object's value block is the element's own memory: an equal copy
  // elsewhere is not found.
  return nIdentite(pclCle != nullptr ? pclCle->pbyGetMemoire() : nullptr, pbyA(p, st.nOffset));
}
int CComparaison::s_nChercheDynStructOffset(const void* pCle, const void* p, const CParametre& st) {
  const auto* pclCle = Lit<const CObjetStructureDynamique*>(pCle);
  const auto* pcl = Lit<const CObjetStructureDynamique*>(pbyA(p, st.nOffset));
  // Two objects match when they share one value block, even if the objects differ. A null object
  // and one without memory both give null, so they match each other.
  return nIdentite(pclCle != nullptr ? pclCle->pbyGetMemoire() : nullptr, pcl != nullptr ? pcl->pbyGetMemoire() : nullptr);
}
int CComparaison::s_nChercheInstanceOffset(const void* pCle, const void* p, const CParametre& st) {
  auto* pclCle = Lit<CInstanceClasse*>(pCle);
  auto* pcl = Lit<CInstanceClasse*>(pbyA(p, st.nOffset));
  // Compares the addresses that the instances give for themselves, not the contents. A null key
  // finds the first null element.
  return nIdentite(pclCle != nullptr ? CInstanceClasse::s_byOperateurAdresse(pclCle) : nullptr,
                   pcl != nullptr ? CInstanceClasse::s_byOperateurAdresse(pcl) : nullptr);
}
int CComparaison::s_nChercheDINOOffset(const void* pCle, const void* p, const CParametre& st) {
  // Compares the two object references as they are stored, without reading the objects.
  return nIdentite(Lit<const void*>(pCle), Lit<const void*>(pbyA(p, st.nOffset)));
}

int CComparaison::s_nCherchePileVariantOffset(const void* pCle, const void* p, const CParametre& st) {
  // The pointer is cast before the addition, so nOffset counts dynamic values and not bytes: 2
  // means the third cell of the row.
  const auto* pclCellule = static_cast<const CAny*>(p) + st.nOffset;
  // The raw value as the cell's kind gives it; a kind that gives none: -1.
  void* pValeur = nullptr;
  // The three tests run in this order so that the cell is not asked without a key, and the pointer
  // is looked at only after a successful answer (0).
  if (pCle == nullptr || pclCellule->pclGetKind()->nGetAdr(&pValeur) != 0 || pValeur == nullptr) return -1;
  const auto* pclNiveau = static_cast<const CSLevel*>(pCle);
  int nResultat = 0;
  // Key and cell may have different types, so each operand is given with its own code, unlike in
  // nGenerique. The mask removes bit 8 from the cell's code.
  nComparaisonEx(const_cast<CSLevel*>(pclNiveau)->pbyGetValeur(), pclNiveau->wGetTypeMasque(), pValeur,
                 static_cast<u16>(pclCellule->nGetType() & kMASQUE_NULL), &nResultat,
                 st.bCompatAnsi ? kOPTION_COMPAT_ANSI : 0, nullptr);
  return nResultat;
}

// ---- Criteria objects over structures ------------------------------------------------------------------------

namespace {

// A temporary dynamic structure over a fixed structure's memory.
struct STStructureTemporaire {
  CObjetStructureDynamique* pcl;
  // The criteria objects work on objects, while a fixed structure is just bytes in the container,
  // hence this wrapper. The class comes from the element type and is null when there is no type or
  // it is not a CKLClass. The wrapper must not be copied, since each copy would release the same
  // object.
  STStructureTemporaire(const void* pMemoire, const CParametre& st)
      : pcl(new CObjetStructureDynamique(static_cast<unsigned char*>(const_cast<void*>(pMemoire)),
                                         st.pclType != nullptr ? dynamic_cast<CKLClass*>(st.pclType->pclGetTypeStructure())
                                                               : nullptr)) {}
  ~STStructureTemporaire() { pcl->vRelease(); }
};

// Reads the CParametreTri from nOffset and runs its criteria on two objects. Without one the
// result is 0; the success flag is not read, so n is what the criteria left.
int nCritere(CGeneriqueObjet* a, CGeneriqueObjet* b, const CParametre& st) {
  auto* pcl = reinterpret_cast<CParametreTri*>(st.nOffset);
  int n = 0;
  if (pcl != nullptr) pcl->bCompareElement(a, b, n);
  return n;
}
// The one-object form, for searches: the parameter object supplies the values to compare with.
int nCritereUn(CGeneriqueObjet* a, const CParametre& st) {
  auto* pcl = reinterpret_cast<CParametreTri*>(st.nOffset);
  int n = 0;
  if (pcl != nullptr) pcl->bCompareElement(a, n);
  return n;
}

}  // namespace

namespace {

// A temporary variable of the element type over an element that holds a
// reference to a class instance; the memory stays the container's.
struct STInstanceTemporaire {
  CVariable* pcl;
  // Without an element type the variable is created with type code 37. The variable is built over
  // the element's address, so it must go before the container moves its elements; the destructor
  // sees to that at the end of each comparison.
  STInstanceTemporaire(const void* pElement, const CParametre& st)
      : pcl(CVariable::s_pclCreeVarTemp(st.pclType != nullptr ? *st.pclType : CTypeCommun(static_cast<u16>(37)),
                                        const_cast<void*>(pElement), nullptr, nullptr, 0)) {}
  ~STInstanceTemporaire() { pcl->vRelease(); }
};

}  // namespace

int CComparaison::s_nCompareClasseCritere(const void* p1, const void* p2, const CParametre& st) {
  // Both temporaries live until the result has been computed and are released on return, also when
  // a criterion throws.
  STInstanceTemporaire a(p1, st);
  STInstanceTemporaire b(p2, st);
  return nCritere(a.pcl, b.pcl, st);
}
int CComparaison::s_nChercheClasseCritere(const void*, const void* p, const CParametre& st) {
  STInstanceTemporaire a(p, st);
  return nCritereUn(a.pcl, st);
}

// Creates two wrapper objects for each comparison, so a sort by criteria of fixed structures
// allocates far more than one through s_nCompareStruct.
int CComparaison::s_nCompareStructCritere(const void* p1, const void* p2, const CParametre& st) {
  STStructureTemporaire a(p1, st);
  STStructureTemporaire b(p2, st);
  return nCritere(a.pcl, b.pcl, st);
}
int CComparaison::s_nCompareDynStructCritere(const void* p1, const void* p2, const CParametre& st) {
  // The elements already hold objects, so they go to the criteria directly and no reference is
  // taken or released.
  return nCritere(Lit<CObjetStructureDynamique*>(p1), Lit<CObjetStructureDynamique*>(p2), st);
}
// As in the other searches by criteria, the key argument is ignored and the values come from the
// parameter object.
int CComparaison::s_nChercheStructCritere(const void*, const void* p, const CParametre& st) {
  STStructureTemporaire a(p, st);
  return nCritereUn(a.pcl, st);
}
int CComparaison::s_nChercheDynStructCritere(const void*, const void* p, const CParametre& st) {
  return nCritereUn(Lit<CObjetStructureDynamique*>(p), st);
}

// ---- Criteria objects ----------------------------------------------------------------------------------------

bool CParametreTri::_vbAjouteCritere(int, const wchar_t*, bool, bool, u32, CTypeCommun&) { return false; }

// The list owns its criteria, so a criterion must be added to one list only and not be deleted by
// its creator.
CParametreTri::~CParametreTri() {
  for (CGeneriqueCritereTri* pcl : m_tabCritere) delete pcl;
}

// On success the object belongs to this list. The order of the calls is the priority order: the
// first added is compared first.
bool CParametreTri::bAjouteCritere(CGeneriqueCritereTri* pclCritere) {
  if (pclCritere == nullptr) return false;
  m_tabCritere.push_back(pclCritere);
  return true;
}

int CParametreTri::nGetNbCritere() const { return static_cast<int>(m_tabCritere.size()); }

// Goes on to the next criterion only on a tie. The sign is passed on as received, so a descending
// criterion must turn its own result. No criterion at all gives true with 0, that is, equal
// elements.
bool CParametreTri::bCompareElement(CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2, int& nResultat) {
  nResultat = 0;
  for (CGeneriqueCritereTri* pcl : m_tabCritere) {
    if (!pcl->vbCompareElement(pcl1, pcl2, nResultat, m_pclVM, m_pclErreur)) return false;
    if (nResultat != 0) break;
  }
  return true;
}

bool CParametreTri::bCompareElement(CGeneriqueObjet* pclElement, int& nResultat) {
  nResultat = 0;
  for (std::size_t i = 0; i < m_tabCritere.size(); ++i) {
    // The values form an array parallel to the criteria: value i goes to criterion i, so it needs
    // as many entries as there are criteria. Without an array the search fails, unless there is no
    // criterion to check.
    CSLevel* pclValeur = m_pclValeurs != nullptr ? m_pclValeurs + i : nullptr;
    if (pclValeur == nullptr) return false;
    if (!m_tabCritere[i]->vbCompareElement(pclElement, pclValeur, nResultat, m_pclVM, m_pclErreur)) return false;
    if (nResultat != 0) break;
  }
  return true;
}

// Same priority rule with two positions instead of two objects: the criteria find the data
// themselves from the indices.
bool CParametreTri::bCompareIndice(int i, int j, int& nResultat) {
  nResultat = 0;
  for (CGeneriqueCritereTri* pcl : m_tabCritere) {
    if (!pcl->vbCompareIndice(i, j, nResultat, m_pclVM, m_pclErreur)) return false;
    if (nResultat != 0) break;
  }
  return true;
}

// The search form by position: criterion k compares element i with value k.
bool CParametreTri::bCompareIndice(int i, int& nResultat) {
  nResultat = 0;
  for (std::size_t k = 0; k < m_tabCritere.size(); ++k) {
    CSLevel* pclValeur = m_pclValeurs != nullptr ? m_pclValeurs + k : nullptr;
    if (pclValeur == nullptr) return false;
    if (!m_tabCritere[k]->vbCompareIndice(i, pclValeur, nResultat, m_pclVM, m_pclErreur)) return false;
    if (nResultat != 0) break;
  }
  return true;
}

bool CParametreTri::bCompareElementCollection(CGeneriqueCollection* pclCollection, int i, int j, int& nResultat) {
  nResultat = 0;
  if (pclCollection == nullptr) return false;
  CGeneriqueObjet* pcl1 = pclCollection->vpclGetElement_USC(i, m_pclVM, m_pclErreur);
  // The second element is not fetched when the first one failed, so an error already reported is
  // not followed by a second one.
  CGeneriqueObjet* pcl2 = pcl1 != nullptr ? pclCollection->vpclGetElement_USC(j, m_pclVM, m_pclErreur) : nullptr;
  const bool b = pcl1 != nullptr && pcl2 != nullptr && bCompareElement(pcl1, pcl2, nResultat);
  // Each element fetched is released here once, after the comparison has used it, also when the
  // comparison or the second fetch fails.
  if (pcl1 != nullptr) pcl1->vRelease();
  if (pcl2 != nullptr) pcl2->vRelease();
  return b;
}

namespace {
// Carries the arguments through the void* of s_bLitCritere: its callback is a plain function
// pointer, so the lambda cannot capture them.
struct STLectureCritere {
  CParametreTri* pclParametre;
  bool bOrdreBinaire;
  u32 nOptions;
};
}  // namespace

bool CParametreTri::bAnalyseCritere(const wchar_t* pszTexte, signed char bOrdreBinaire, int nOptions) {
  const std::size_t n = pszTexte != nullptr ? std::wcslen(pszTexte) : 0;
  // The separators are overwritten in place, so the work is done on a copy. The two extra zeros
  // close the list: "a;b" becomes a, 0, b, 0, 0, and the empty entry after b stops the reader. A
  // null text gives an empty list.
  std::vector<wchar_t> tab(n + 2, L'\0');
  if (n > 0) std::wmemcpy(tab.data(), pszTexte, n);
  // Called for its effect on the buffer, which it cuts at the semicolons; the count it returns is
  // not needed.
  s_nGetNbCritere(tab.data());
  return bAnalyseCritere(tab.data(), 0, bOrdreBinaire, nOptions);
}

bool CParametreTri::bAnalyseCritere(const wchar_t* pszListe, int /*nNbCritere*/, signed char bOrdreBinaire,
                                    int nOptions) {
  STLectureCritere st{this, bOrdreBinaire != 0, static_cast<u32>(nOptions)};
  int nLu = 0;
  // The reading stops at the first criterion that _vbAjouteCritere refuses. Those accepted before
  // it stay in the list, so a false answer does not mean an unchanged object.
  return s_bLitCritere(
      pszListe,
      [](void* pContexte, int nIndice, const wchar_t* pszNom, bool bCroissant) {
        auto* pst = static_cast<STLectureCritere*>(pContexte);
        // Receives the member's type from the callee, which takes it by reference; it is not used
        // afterwards.
        CTypeCommun clTypeMembre;
        return pst->pclParametre->_vbAjouteCritere(nIndice, pszNom, bCroissant, pst->bOrdreBinaire, pst->nOptions,
                                                   clTypeMembre);
      },
      &st, nLu);
}

// ---- Procedure ------------------------------------------------------------------------------------------------

CComparaison::PFN_nAppelleComparaison CComparaison::ms_pfnAppelleComparaison = nullptr;

int CComparaison::s_nCompareFonction1(const void* p1, const void* p2, const CParametre& st) {
  auto* pstInfo = reinterpret_cast<STInfoTri*>(st.nOffset);
  // Without a criteria block or an installed call procedure all elements compare equal, so a sort
  // ends normally without a meaningful order.
  if (pstInfo == nullptr || ms_pfnAppelleComparaison == nullptr) return 0;
  // A failed call throws; the sorting routine catches it and ends the sort
  // with failure.
  if (pstInfo->pclVM == nullptr) throw kEXCEPTION_COMPARAISON;
  return ms_pfnAppelleComparaison(pstInfo->pclVM, p1, p2, pstInfo);
}

// ---- Choosers ---------------------------------------------------------------------------------------------------

CComparaison::PFN_Compare CComparaison::s_pfnGetComparaison(const CTypeCommun& clType, int nFlags) {
  const bool bDec = (nFlags & kDECROISSANT) != 0;
  const u16 w = static_cast<u16>(clType.wGetType() & kMASQUE_NULL);
  const u32 dw = clType.dwGetExtra();
  switch (w) {
    case 8:
      return bDec ? &s_nCompareEntierOffsetDec : &s_nCompareEntierOffset;
    case 13:
      // The flag tells how decimals are stored: pointers to CDecimal when set, packed digits
      // otherwise. The two forms cannot read each other's data, so the caller must know its
      // container.
      if ((nFlags & kDECIMAL_REFERENCE) != 0) {
        return bDec ? &s_nCompareDecimalOffsetDec_PTR_PTR : &s_nCompareDecimalOffset_PTR_PTR;
      }
      return bDec ? &s_nCompareDecimalOffsetDec_PSB_PSB : &s_nCompareDecimalOffset_PSB_PSB;
    case 16:
      // An extra word of 0 means a pointer to a shared string, any other value an inline text of
      // that capacity.
      if (dw == 0) return bDec ? &s_nCompareChaineOffsetDec<wchar_t> : &s_nCompareChaineOffset<wchar_t>;
      return bDec ? &s_nCompareChaineXOffsetDec : &s_nCompareChaineXOffset;
    case 19:
      if (dw == 0) return bDec ? &s_nCompareChaineOffsetDec<char> : &s_nCompareChaineOffset<char>;
      return bDec ? &s_nCompareChaineXOffsetDec : &s_nCompareChaineXOffset;
    case 21: case 22: case 23:
      return bDec ? &s_nCompareChaineXOffsetDec : &s_nCompareChaineXOffset;
    case 28:
      // A buffer without a size leaves the switch for the generic comparison, as in pfnValeur.
      if (dw != 0) return bDec ? &s_nCompareChaineXOffsetDec : &s_nCompareChaineXOffset;
      break;
    case 135:
      return bDec ? &s_nCompareEnumOffsetDec : &s_nCompareEnumOffset;
    default:
      break;
  }
  return bDec ? &s_nCompareOffsetDec : &s_nCompareOffset;
}

// Returns a direct function when there is a single criterion of a typed kind, and one that walks
// the criteria otherwise. It may rewrite st, so the pair must be used together: the direct
// functions read a byte offset in nOffset, the others the address of the criteria block.
CComparaison::PFN_Compare CComparaison::s_pfnGetComparaisonMembre(u16 wConteneur, const STInfoTri& stInfo,
                                                                  CParametre& st) {
  const u16 wForme = static_cast<u16>(wConteneur & kMASQUE_NULL);
  if (stInfo.nNbCritere == 1 && stInfo.pstCritere != nullptr && stInfo.pstCritere[0].pclType != nullptr) {
    const STCritereTri& c = stInfo.pstCritere[0];
    const u16 w = c.pclType->wGetTypeMasque();
    const u32 dw = c.pclType->dwGetExtra();
    // These are the codes that have their own comparison in the class and dynamic structure
    // shapes. Another type, even alone, takes the general path at the end.
    const bool bType = w == 8 || w == 13 || w == 16 || w == 19 || w == 21 || w == 22 || w == 23 ||
                       (w == 28 && dw != 0);
    if (bType) {
      const bool bDec = c.bCroissant == 0;
      PFN_Compare pfn = nullptr;
      if (wForme == kCONTENEUR_STRUCTURE) {
        // A member of an inline structure is a value at an offset, so the other chooser serves.
        // The reference flag is not set, so a decimal member is read as packed digits.
        pfn = s_pfnGetComparaison(*c.pclType, bDec ? kDECROISSANT : 0);
      } else {
        const bool bDyn = wForme == kCONTENEUR_STRUCTURE_DYNAMIQUE;
        // Just the shared-string forms go to the string templates; the same codes with a capacity
        // fall to the ChaineX functions in the last branch.
        const bool bLarge = w == 16 && dw == 0;
        const bool bEtroit = w == 19 && dw == 0;
        if (w == 8) {
          pfn = bDyn ? (bDec ? &s_nCompareEntierDynStructDec : &s_nCompareEntierDynStruct)
                     : (bDec ? &s_nCompareEntierClasseDec : &s_nCompareEntierClasse);
        } else if (w == 13) {
          pfn = bDyn ? (bDec ? &s_nCompareDecimalDynStructDec : &s_nCompareDecimalDynStruct)
                     : (bDec ? &s_nCompareDecimalClasseDec : &s_nCompareDecimalClasse);
        } else if (bLarge) {
          pfn = bDyn ? (bDec ? &s_nCompareChaineDynStructDec<wchar_t> : &s_nCompareChaineDynStruct<wchar_t>)
                     : (bDec ? &s_nCompareChaineClasseDec<wchar_t> : &s_nCompareChaineClasse<wchar_t>);
        } else if (bEtroit) {
          pfn = bDyn ? (bDec ? &s_nCompareChaineDynStructDec<char> : &s_nCompareChaineDynStruct<char>)
                     : (bDec ? &s_nCompareChaineClasseDec<char> : &s_nCompareChaineClasse<char>);
        } else {
          pfn = bDyn ? (bDec ? &s_nCompareChaineXDynStructDec : &s_nCompareChaineXDynStruct)
                     : (bDec ? &s_nCompareChaineXClasseDec : &s_nCompareChaineXClasse);
        }
      }
      // From here st describes the member alone. The direction is no longer needed in it, since
      // the function chosen already includes it.
      st.nOffset = c.nOffset;
      st.pclType = c.pclType;
      return pfn;
    }
  }
  // st is left untouched on this path: its nOffset must already hold the address of stInfo, which
  // these functions read to find the criteria.
  if (wForme == kCONTENEUR_STRUCTURE) return &s_nCompareStruct;
  if (wForme == kCONTENEUR_STRUCTURE_DYNAMIQUE) return &s_nCompareDynStruct;
  return &s_nCompareClasse;
}

// The functions returned all read a CParametreTri address in st.nOffset. The container code only
// decides how an element becomes an object: used as it is, or wrapped in a temporary structure or
// variable.
CComparaison::PFN_Compare CComparaison::s_pfnGetComparaisonMultiCritre(u16 wConteneur) {
  const u16 w = static_cast<u16>(wConteneur & kMASQUE_NULL);
  if (w == 111 || w == 4207) return &s_nCompareDINOCritere;
  if (w == kCONTENEUR_STRUCTURE) return &s_nCompareStructCritere;
  if (w == kCONTENEUR_STRUCTURE_DYNAMIQUE) return &s_nCompareDynStructCritere;
  return &s_nCompareClasseCritere;
}

// Cuts the text in place, putting a zero where a separator stood, and counts the entries. The
// count starts at 1, so a null or empty text also answers 1.
int CParametreTri::s_nGetNbCritere(wchar_t* pszTexte) {
  if (pszTexte == nullptr) return 1;
  int nNb = 1;
  wchar_t* pLecture = pszTexte;
  // Two cursors in one buffer: the writing one does not pass the reading one, since at least one
  // character is read for each one written.
  wchar_t* pEcriture = pszTexte;
  while (*pLecture != L'\0') {
    if (*pLecture != L';') {
      *pEcriture++ = *pLecture++;
      continue;
    }
    while (*pLecture == L';') ++pLecture;  // a run counts as one separator
    *pEcriture++ = L'\0';
    // A separator at the very end opens no entry: "a;b" and "a;b;" both count 2.
    if (*pLecture != L'\0') ++nNb;
  }
  *pEcriture = L'\0';
  return nNb;
}

// Walks texts laid end to end, each closed by a zero, until an empty one. The callback gets the
// position, the name without its signs and the direction; a refusal stops the walk with false.
// Without a callback the entries are only counted.
bool CParametreTri::s_bLitCritere(const wchar_t* pszCoupe, PFN_Critere pfn, void* pContexte, int& nLu) {
  nLu = 0;
  if (pszCoupe == nullptr) return true;
  for (const wchar_t* p = pszCoupe; *p != L'\0'; p += std::wcslen(p) + 1) {
    bool bCroissant = true;
    const wchar_t* pszNom = p;
    // The last sign wins and ascending is the default: "nom" and "+nom" are ascending, "-nom" and
    // "+-nom" descending. The name passed on starts after the signs.
    for (; *pszNom == L'+' || *pszNom == L'-'; ++pszNom) bCroissant = *pszNom == L'+';
    if (pfn != nullptr && !pfn(pContexte, nLu, pszNom, bCroissant)) return false;
    // Counted after the callback has accepted, so on a refusal nLu is both the number accepted and
    // the index of the entry refused.
    ++nLu;
  }
  return true;
}

// The template bodies are in this source file, so other sources can link only to instances
// generated here. A template or character type newly used from outside needs its own line in this
// list.
template int CComparaison::s_nCompareChaineOffset<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nCompareChaineOffset<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nCompareChaineOffsetDec<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nCompareChaineOffsetDec<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineOffset<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineOffset<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nCompareChaineCritere<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nCompareChaineCritere<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineClasse<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineClasse<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineClasseDec<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineClasseDec<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineDynStruct<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineDynStruct<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineDynStructDec<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineDynStructDec<char>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineCritere<wchar_t>(const void*, const void*, const CParametre&);
template int CComparaison::s_nChercheChaineCritere<char>(const void*, const void*, const CParametre&);

}  // namespace vj
