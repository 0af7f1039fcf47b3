// How well a stacked value fits a declared parameter, and the choice of a
// syntax (overload) among the syntaxes of a treatment or of a component
// function.
//
// Compatibility codes: 0 and 1 incompatible, 2 exact, 3 exact through an
// object, 4 a conversion, 5 a close conversion, 7 an equivalent integer, 8
// the carrier type (50) on one side, 9 a derived class. A chooser counts
// them per syntax (STInfoSyntaxe): a syntax whose parameters are all exact
// is taken at once; otherwise the valid syntax with the fewest conversions,
// then the fewest close conversions, the first declared on equal cost.
#include <array>
#include <cstring>
#include <vector>

#include "include/STKLFonction.h"
#include "include/IObjetAPCode.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/code/CTableauSyntaxeMultiple.h"
#include "vm/code/FormatCode.h"
#include "vm/module/CXErrorModule0.h"
#include <algorithm>

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kCONVOYEUR = 50;
constexpr u16 kOBJET = CSLevel::kTYPE_OBJET;
// Both places are %d, so the values passed with this format are cast to int first; the order is
// component, then function.
constexpr const wchar_t* kpszFONCTION = L"Fonction (%d,%d)";
// The distance of an instance for a parameter declared without a class.
constexpr int kDISTANCE_SANS_CLASSE = 65536;

// The compiled type of a component parameter to the type the tests read.
constexpr u16 wTypeCompilation(u8 n) {
  // A code sent to 0 has no family left: in the component test it fits only a slot whose own type
  // word is 0. Codes not listed pass through unchanged, so a new compiled code needs an entry here
  // only when the tests know it under another number.
  switch (n) {
    case 21: case 22: case 23: case 33: case 51: case 52: case 60: case 87: case 90: case 107: case 108: case 109:
      return 0;
    case 32: case 62: case 74: case 93: case 96: case 119: case 140: return 50;
    case 73: case 75: return 31;
    case 86: case 121: case 122: case 126: case 127: case 130: case 131: return 80;
    case 94: return 78;
    case 97: return 38;
    case 99: return 77;
    case 104: return 9;
    default: return n;
  }
}
// For compiled code 132, by the kind in the high 16 bits.
constexpr u16 wTypeCompilationEx(u32 nGenre) {
  // Kinds that stay 132 are told apart later by the full compiled word, so a kind kept here still
  // needs its own case in __eTypeExecCompatible to accept anything beyond a slot of type 132
  // itself.
  if (nGenre == 6) return 45;
  if ((nGenre >= 1 && nGenre <= 5) || (nGenre >= 7 && nGenre <= 13)) return 132;
  return 0;
}
// The two mapping tables (152 entries by compiled code, 24 by kind).
constexpr std::array<u16, 152> kTABLE_COMPILATION = [] {
  // The table is filled during compilation from the function above, so the function stays the one
  // place to edit. The index goes up to 151 and fits the u8 argument.
  std::array<u16, 152> tab{};
  for (std::size_t i = 0; i < tab.size(); ++i) tab[i] = wTypeCompilation(static_cast<u8>(i));
  return tab;
}();
constexpr std::array<u16, 24> kTABLE_COMPILATION_EX = [] {
  std::array<u16, 24> tab{};
  for (std::size_t i = 0; i < tab.size(); ++i) tab[i] = wTypeCompilationEx(static_cast<u32>(i));
  return tab;
}();

// The base types of the tests: 1 to 31 but 15, 73, 81, 110, 128, 129, 134.
constexpr bool bTypeBase(u16 w) {
  // The low byte is tested, but a word with any flag in its high byte is refused: 8 is a base
  // type, 0x4008 is not. A caller that wants the flags ignored must mask them off before the call,
  // as __eTypeCompatibleFonctionKL does.
  const u16 b = static_cast<u16>(w & 0xFF);
  if (w > 0xFF) return false;
  return (b >= 1 && b <= 31 && b != 15) || b == 73 || b == 81 || b == 110 || b == 128 || b == 129 || b == 134;
}

// gbTabParamType: rows source type 0 to 31, columns the declared families.
enum EColonne : int { COL_1, COL_8, COL_9, COL_10, COL_12, COL_18, COL_16, COL_28, COL_29, COL_30, kNB_COLONNES };
// The cells are the compatibility codes themselves, and 0 refuses. The relation has a direction:
// source 8 into column 9 is 5 (close), while source 9 into column 8 is 4 (a conversion), so
// swapping rows and columns changes which syntax wins.
constexpr u8 kTAB_PARAM_TYPE[32][kNB_COLONNES] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 0
    {2, 4, 4, 4, 4, 0, 0, 0, 0, 0},  // 1 BOOL
    {4, 2, 5, 5, 5, 0, 0, 0, 0, 0},  // 2 UI1
    {4, 2, 5, 5, 5, 0, 0, 0, 0, 0},  // 3 UI2
    {4, 4, 2, 5, 5, 0, 0, 0, 0, 0},  // 4 UI4
    {4, 4, 4, 2, 2, 0, 0, 0, 0, 0},  // 5 UI8
    {4, 2, 5, 5, 5, 0, 0, 0, 0, 0},  // 6 I1
    {4, 2, 5, 5, 5, 0, 0, 0, 0, 0},  // 7 I2
    {4, 2, 5, 5, 5, 0, 0, 0, 0, 0},  // 8 I4
    {4, 4, 2, 5, 5, 0, 0, 0, 0, 0},  // 9 I8
    {4, 4, 4, 2, 5, 0, 0, 0, 0, 0},  // 10 CY
    {4, 4, 4, 4, 2, 0, 0, 0, 0, 0},  // 11 R4
    {4, 4, 4, 4, 2, 0, 0, 0, 0, 0},  // 12 R8
    {4, 4, 4, 2, 5, 0, 0, 0, 0, 0},  // 13 DECIMAL
    {4, 7, 2, 5, 5, 0, 0, 0, 0, 0},  // 14 UIX
    {4, 5, 5, 5, 5, 0, 0, 0, 0, 0},  // 15 HWND
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 2},  // 16 DSTRW
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 17 CARA
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 18 PSTRA
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 2},  // 19 DSTRA
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 20 SQLQUERYW
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 21
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 22
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 23
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 24
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 25
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 26
    {0, 0, 0, 0, 0, 2, 2, 0, 0, 0},  // 27
    {0, 0, 0, 0, 0, 2, 2, 2, 0, 0},  // 28 BIN
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 0},  // 29 BUFFER
    {0, 0, 0, 0, 0, 4, 4, 4, 0, 2},  // 30 MEMOIMG
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 31
};

// gbTabParamTypeConv: the table for parameters declared with conversion
// allowed (bit 15), built from the first with its differences.
struct STTableConversion {
  u8 tab[32][kNB_COLONNES];
  constexpr STTableConversion() : tab{} {
    // The copy must come first: the loops after it overwrite single cells and leave the others
    // equal to the base table.
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < kNB_COLONNES; ++j) tab[i][j] = kTAB_PARAM_TYPE[i][j];
    // A row 1 source is a plain conversion (4) to these columns in the base table and becomes
    // exact here, so it can complete an all-exact syntax.
    for (int j : {COL_8, COL_9, COL_10, COL_12}) tab[1][j] = 2;
    // Sources 1 to 15 now reach the two text columns, which the base table refuses for them.
    for (int i = 1; i <= 15; ++i) tab[i][COL_18] = tab[i][COL_16] = 4;
    // The opposite way: these text sources become convertible to the numeric columns and to column
    // 1. The next group of sources gets the numeric columns but not column 1, which stays 0.
    for (int i : {16, 18, 19})
      for (int j : {COL_1, COL_8, COL_9, COL_10, COL_12}) tab[i][j] = 4;
    for (int i : {17, 24, 25, 26, 27})
      for (int j : {COL_8, COL_9, COL_10, COL_12}) tab[i][j] = 4;
    // The one cell that gets stricter: source 16 fits column 30 exactly in the base table and is
    // refused here, while source 19 keeps its 2.
    tab[16][COL_30] = 0;
  }
};
constexpr STTableConversion kTAB_PARAM_TYPE_CONV;

// Several declared types share a column: 14 uses that of 8, 110 that of 18, and 19 that of 16. The
// -1 means that the table has nothing to say, and the caller must test it before indexing. A
// declared type such as 2 has no column, so the table takes no other source for it.
int nColonne(u8 t) {
  switch (t) {
    case 1: return COL_1;
    case 8: case 14: return COL_8;
    case 9: return COL_9;
    case 10: return COL_10;
    case 12: return COL_12;
    case 18: case 110: return COL_18;
    case 16: case 19: return COL_16;
    case 28: return COL_28;
    case 29: return COL_29;
    case 30: return COL_30;
    default: return -1;
  }
}

// The slot a chooser reads: a multi-type slot by its first value.
const CSLevel* pclNiveauCompare(const CSLevel* pcl) {
  // Only the first value counts and only one level is followed. An empty multi-type slot, or one
  // without a pointer, is returned as it is and compared under its own type. The result points
  // into the slot's storage and owns nothing.
  if (pcl->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE && pcl->nGetCompte() > 0 && pcl->pGetPointeur() != nullptr) {
    return static_cast<const CSLevel*>(pcl->pGetPointeur());
  }
  return pcl;
}

// The whole word is tested, so a text code with a flag in the high byte is not text here. Codes 24
// to 27 are left out too, although some tests below treat them as text.
bool bTexte(u16 w) { return (w >= 16 && w <= 23) || w == 110 || w == 81 || w == 134; }

}  // namespace

// The compiled type codes of component parameters mapped to the codes that
// the compatibility tests read (the low byte of each entry is used).
const std::array<u16, 152> gwTabTypeParametreCompilation = kTABLE_COMPILATION;
// Indexed by the high 16 bits of a compiled type; it has 24 entries, so the caller checks the
// bound before reading.
const std::array<u16, 24> gwTabTypeParametreCompilationEx = kTABLE_COMPILATION_EX;

// ---- Compatibility ---------------------------------------------------------------------------

int CVM::__eTypeBaseCompatible(unsigned short wType, const CSLevel* pclNiveau, signed char& bParObjet) {
  // Cleared on entry so that a caller reusing the variable does not see an old answer. It is set
  // only where a value had to be read from an object to learn its type.
  bParObjet = 0;
  // Bit 0x0100 is dropped, so slots with and without it are judged alike. The other flags stay and
  // make the word fail the base type test further down.
  u16 s = static_cast<u16>(pclNiveau->wGetType() & 0xFEFF);
  // 1. A native object: the type of its class's default property; a
  // variant property gives the type of its current value.
  if (s == 111) {
    // A null object, a missing class and a class without a default property all end in the same
    // refusal.
    auto* pclObjet = static_cast<CObjetDINO*>(pclNiveau->pGetPointeur());
    CClasseDINOExec* pclClasse = pclObjet != nullptr ? pclObjet->vpclGetClasseDINO() : nullptr;
    const STElementDINO* pclDefaut = pclClasse != nullptr ? pclClasse->pclGetProprieteDefaut() : nullptr;
    if (pclDefaut == nullptr) return COMPATIBLE_NON;
    // The declared type of the property is enough in most cases and costs no read. A property of
    // fixed type therefore leaves bParObjet at 0, and an exact fit through it counts as fully
    // exact.
    s = static_cast<u16>(pclDefaut->clType.wGetTypeMasque());
    if ((s & 0xFF) == 31) {
      CSLevel clTemporaire;
      const bool b = bEmpileProprieteDefautDINO(pclObjet, &clTemporaire, nullptr, nullptr);
      // The type is copied out before the temporary is purged, and the purge comes before the test
      // of the result, so a failed read also gives back what it may have left in the temporary.
      s = clTemporaire.wGetTypeMasque();
      if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
      if (!b) return COMPATIBLE_NON;
      bParObjet = 1;
    }
  }
  // 2.
  if (s == kOBJET && pclNiveau->wGetType() == kOBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
    CSLevel clTemporaire;
    // The object's value is pushed into a temporary just to learn its type. No error object is
    // passed: a failure here means that this syntax does not fit, not that the program is wrong.
    if (pclObjet == nullptr || !pclObjet->vbEmpile(&clTemporaire, this, nullptr, 0)) {
      if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
      return COMPATIBLE_NON;
    }
    s = clTemporaire.wGetTypeMasque();
    if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
    bParObjet = 1;
  }
  // 3, 4.
  if (s == 138) return COMPATIBLE_CONVERSION;
  // 135 and 136 are let through although they are not base types, so that they can reach the close
  // conversion to a parameter of type 31 or 73. For the table types they are stopped further down,
  // because they have no row.
  if (!bTypeBase(s) && s != 135 && s != 136) return COMPATIBLE_NON;
  // 5, 6.
  const u8 t = static_cast<u8>(wType & 0xFF);
  if ((s & 0xFF) == t) return COMPATIBLE_EXACT;
  // Any source that has come this far fits these two declared types, but only as a close
  // conversion, so an exact syntax is still preferred.
  if (t == 31 || t == 73) return COMPATIBLE_PROCHE;
  // 7 to 9.
  const int nCol = nColonne(t);
  if (nCol < 0) return COMPATIBLE_NON;
  // Three sources above 31 borrow the row of a type that behaves alike. The others above 31 are
  // refused by the next test, which also keeps the index inside the 32 rows.
  int nLigne = s == 128 ? 24 : s == 129 ? 25 : s == 134 ? 20 : s;
  if (nLigne > 31) return COMPATIBLE_NON;
  // Bit 15 of the declared type picks the table. For source 8 and declared type 16 the base table
  // gives 0, and the same call with 0x8010 gives 4, so losing the flags on the way here would
  // refuse parameters declared with conversion.
  return (wType & 0x8000) != 0 ? kTAB_PARAM_TYPE_CONV.tab[nLigne][nCol] : kTAB_PARAM_TYPE[nLigne][nCol];
}

int CVM::__eTypeExecCompatible(unsigned short wType, unsigned int nType, const CTypeCommun* pclType,
                               const CSLevel* pclNiveau) {
  // Two readings of the slot are kept: wSlot is what the slot itself holds, s is the type after
  // looking through an object reference. The cases below choose between them on purpose.
  const u16 wSlot = static_cast<u16>(pclNiveau->wGetType() & 0xFEFF);
  auto* pclObjet = wSlot == kOBJET ? static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur()) : nullptr;
  // "By its type": an object reference is read by its object's type word.
  const u16 s = pclObjet != nullptr ? static_cast<u16>(pclObjet->vwGetFullType(this)) : wSlot;
  const u8 sBas = static_cast<u8>(s & 0xFF);
  const u8 tBas = static_cast<u8>(wType & 0xFF);
  // The common fallback of many cases: a text that does not match by type is accepted as a
  // conversion, which costs the syntax a point. The test on s keeps out flagged words whose low
  // byte happens to be a text code.
  auto eTexte = [&]() { return bTexte(static_cast<u16>(s & 0xFF)) && s <= 0xFF ? COMPATIBLE_CONVERSION : COMPATIBLE_NON; };
  // The -1 for a slot without an object matches none of the kinds compared below.
  const int nGenre = pclObjet != nullptr ? pclObjet->eGetType() : -1;
  // The switch reads the word with its flags, so a flagged form is accepted only where it is
  // listed: 0x4026 is 38 with a flag, 0x1039 is 57 with a flag. Any other combination falls to the
  // default and is refused.
  switch (wType) {
    case 15: case 38: case 0x4026: case 0x800F:
      // The same two object kinds are worth a conversion in this family and an exact fit in the
      // next two, so when syntaxes differ by this parameter, one from the later families wins.
      if (nGenre == 2 || nGenre == 7) return COMPATIBLE_CONVERSION;
      if (sBas == tBas) return COMPATIBLE_EXACT;
      if (s == 138) return COMPATIBLE_CONVERSION;
      return eTexte();
    case 45: case 46: case 57: case 123: case 0x1039:
      // A property is taken by its type.
      if (pclObjet != nullptr && !pclObjet->vbPropriete() && (nGenre == 2 || nGenre == 7)) return COMPATIBLE_EXACT;
      if (sBas == tBas || s == 138) return COMPATIBLE_EXACT;
      return eTexte();
    case 41: case 42: case 43: case 44:
      if (nGenre == 2 || nGenre == 7) return COMPATIBLE_EXACT;
      if (sBas == tBas || s == 138) return COMPATIBLE_EXACT;
      return eTexte();
    case 66: {
      // A drawing target: a report object, or the name of a control.
      if (nGenre == 3) return COMPATIBLE_EXACT;
      // wSlot is used, not s: only a text held directly in the slot is looked up as a control
      // name. A text that names no control is not refused, it falls to eTexte and counts as a
      // conversion.
      if (wSlot == 16 || wSlot == 19) {
        CXYString<wchar_t> clNom;
        if (const_cast<CSLevel*>(pclNiveau)->eGetStringAU(clNom, nullptr) == 0) {
          IObjetAPCode* piChamp = nullptr;
          const int e = __eRechercheChampEx(
              piChamp, clNom.pszGet() != nullptr ? clNom.pszGet() : L"", false);
          // The lookup serves as a test of existence, so the reference it returned is released at
          // once and the result code alone decides.
          if (piChamp != nullptr) piChamp->vRelease();
          if (e == 0) return COMPATIBLE_EXACT;
        }
      }
      if (sBas == tBas) return COMPATIBLE_EXACT;
      return eTexte();
    }
    case 39: case 48: case 49: case 56: case 59: case 63: case 68: case 84: case 91: case 101: case 102: case 105:
    case 106: case 114: case 115: case 117: case 118: case 120:
      if (sBas == tBas) return COMPATIBLE_EXACT;
      return eTexte();
    case 47:
      if (sBas == tBas) return COMPATIBLE_EXACT;
      // Besides text, the integer sources 2 to 9 and 14 are convertible here. Compiled kind 10 of
      // type 132 follows the same rule below.
      if (bTexte(s) || (s >= 2 && s <= 9) || s == 14) return COMPATIBLE_CONVERSION;
      return COMPATIBLE_NON;
    case 50:
      return COMPATIBLE_CONVERSION;
    case 53: case 54: case 55: case 65: case 70:
      // The kind test demands an object reference: a value of the same type held directly in the
      // slot gives kind -1 and is refused.
      return (nGenre == 1 && s == wType) ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    case 58: case 64: case 82: case 125:
      return (s == 34 || s == 83 || s == 0x1022) ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    case 61: case 141:
      if (s == 61) return COMPATIBLE_EXACT;
      return eTexte();
    case 67:
      // The relation goes one way: declared 67 takes 61, but declared 61 does not take 67.
      if (s == 61 || s == 67) return COMPATIBLE_EXACT;
      return eTexte();
    case 69:
      if (sBas == tBas || s == 70) return COMPATIBLE_EXACT;
      return eTexte();
    case 83:
      return s == 83 ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    case 92:
      return s == 9 ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    case 111:
      // A native object of the class the descriptor names, held or behind
      // an object reference.
      if (pclType == nullptr) return COMPATIBLE_NON;
      // Classes are compared by the identity of the extra pointer, so no other class fits, related
      // or not. Without a descriptor there is nothing to compare and the test above has already
      // refused.
      if (wSlot == 111 && pclNiveau->clGetType().pGetExtra() == pclType->pGetExtra()) return COMPATIBLE_EXACT;
      if (pclObjet != nullptr) {
        CTypeCommun clRempli;
        pclObjet->vRemplitType(clRempli, this);
        if (clRempli.wGetTypeMasque() == 111 && clRempli.pGetExtra() == pclType->pGetExtra()) return COMPATIBLE_EXACT;
      }
      return COMPATIBLE_NON;
    case 112:
      return sBas == 34 ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    case 132:
      // The full compiled word is compared: 0x84 is 132, and the high half is the kind, so 0x70084
      // is kind 7. This is why callers pass nType along with the mapped type.
      switch (nType) {
        case 0x70084: case 0x80084: case 0x90084: case 0xB0084:
          if (sBas == tBas) return COMPATIBLE_EXACT;
          return eTexte();
        case 0xA0084:
          if (sBas == tBas) return COMPATIBLE_EXACT;
          if (bTexte(s) || (s >= 2 && s <= 9) || s == 14) return COMPATIBLE_CONVERSION;
          return COMPATIBLE_NON;
        default:
          return COMPATIBLE_NON;
      }
    case 138: {
      IObjetAPCode* pi = nullptr;
      const int e = const_cast<CSLevel*>(pclNiveau)->eGetObjetAPCode(&pi, this, nullptr);
      return (e == 0 && pi != nullptr) ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    }
    default:
      return COMPATIBLE_NON;
  }
}

int CVM::__eTypeCompatibleFonctionKL(unsigned int nType, int nComposante, const CSLevel* pclNiveau) {
  // The compiled type mapped, the flags kept.
  const u8 nCompile = static_cast<u8>(nType & 0xFF);
  // For code 132 the high half selects the mapping, and for code 124 it is the interface asked for
  // further down.
  const u32 nGenre = nType >> 16;
  const u16 wMappe = static_cast<u16>(
      (nCompile == 132 ? (nGenre < 24 ? gwTabTypeParametreCompilationEx[nGenre] : 0) : (nCompile < 152 ? gwTabTypeParametreCompilation[nCompile] : nCompile)) &
      0xFF);
  // The flags of the compiled type are put back over the mapped code. For 0x8049, low byte 73 maps
  // to 31 and the result is 0x801F; bit 15 must survive because it selects the conversion table.
  u16 t = static_cast<u16>((nType & 0xFF00) | wMappe);
  const u16 s = static_cast<u16>(pclNiveau->wGetType() & 0xFEFF);
  switch (t & 0xFF) {
    // 1. A text of the current character set.
    case 77: case 78: case 79: case 80: case 86: case 99: case 121: case 122: case 126: case 127: case 130: case 131:
      // All these codes become one of the two text types, according to the current mode, and then
      // follow the base type path. The flags are kept for the same reason as above.
      t = static_cast<u16>((t & 0xFF00) | (__bModeAnsi() ? 19 : 16));
      break;
    // 2.
    case 111: {
      CTypeCommun clType(111);
      // When the component can describe the type, the class decides and the answer is final.
      // Otherwise the general tests after the switch apply.
      if (CGestComposante::s_clGet().vbRemplitTypeComposanteRef(clType, nComposante, nType)) {
        return __eTypeExecCompatible(t, nType, &clType, pclNiveau);
      }
      break;
    }
    // 3.
    case 124: {
      if (s == kOBJET) {
        auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
        // Implementing the interface is the exact fit. An object that does not implement it may
        // still pass as a conversion below, judged by its full type.
        if (pclObjet != nullptr && pclObjet->vbImplementeInterfaceGenerique(static_cast<int>(nType >> 16))) {
          return COMPATIBLE_EXACT;
        }
      }
      const u16 w = s == kOBJET && pclNiveau->pGetPointeur() != nullptr
                        ? static_cast<u16>(static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur())->vwGetFullType(this))
                        : s;
      // These sources could still yield an object at run time, so they are accepted at the price
      // of a conversion; anything else goes on to the general tests.
      if (w == 111 || w == 138 || bTexte(w)) return COMPATIBLE_CONVERSION;
      break;
    }
    default:
      break;
  }
  // 4 to 7.
  if ((t & 0xFF) == kCONVOYEUR) return COMPATIBLE_CONVERSION;
  // Tested before the tables, so identical types are exact whatever flags the declared type has. A
  // flagged slot word does not qualify.
  if ((t & 0xFF) == (s & 0xFF) && s <= 0xFF) return COMPATIBLE_EXACT;
  if (bTypeBase(static_cast<u16>(t & 0xFF))) {
    signed char bParObjet = 0;
    const int e = __eTypeBaseCompatible(t, pclNiveau, bParObjet);
    // An exact fit through an object is lowered to code 3. The counting function then neither
    // subtracts it from the remaining parameters nor adds a cost: the syntax stays free of
    // conversions but is not taken at once, which leaves a truly exact one its chance.
    return (e == COMPATIBLE_EXACT && bParObjet) ? COMPATIBLE_PAR_OBJET : e;
  }
  return __eTypeExecCompatible(t, nType, nullptr, pclNiveau);
}

int CVM::__eTypeCompatible(const CDescVariable* pclDesc, const CSLevel* pclNiveau, int& nDistance) {
  // Only the class instance case changes the distance, so it is 0 for every other answer.
  nDistance = 0;
  const u16 d = pclDesc->m_wType;
  const u16 s = static_cast<u16>(pclNiveau->wGetType() & 0xFEFF);
  auto* pclObjet = s == kOBJET ? static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur()) : nullptr;
  switch (d) {
    // 1. A native object: its class.
    case 111:
      return __eTypeExecCompatible(d, d, &pclDesc->m_clType, pclNiveau);
    // 2. A structure: the same description through an object, else any
    // structure value.
    case 36: {
      if (pclObjet != nullptr) {
        const CTypeCommun* pclType = pclObjet->vpclGetTypeVariable();
        if (pclType != nullptr && CTypeCommun::s_bIdentique(*pclType, pclDesc->m_clType)) return COMPATIBLE_EXACT;
      }
      return (s & 0xFF) == 36 ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    }
    // 3. A class instance: a missing or freed one fits every class; a
    // derived one fits at its distance.
    case 37: case 0x1025: case 0x4025: {
      CInstanceClasse* pclInstance = nullptr;
      _CXErrorModule0 clErreur;
      const int eEtat = const_cast<CSLevel*>(pclNiveau)->eGetInstance(pclInstance, this, &clErreur);
      // These states hold no usable instance, so no class can be compared, and accepting them here
      // lets a null be passed to a typed parameter. They must be handled before the next test,
      // which refuses every other unusable state.
      if (eEtat == 1 || eEtat == CInstanceClasse::ETAT_NULL || eEtat == CInstanceClasse::ETAT_DETRUIT) {
        return COMPATIBLE_EXACT;
      }
      if (eEtat != CInstanceClasse::ETAT_UTILISABLE || pclInstance == nullptr) return COMPATIBLE_NON;
      const auto* pclDeclaree = dynamic_cast<const CKLCommunClass*>(pclDesc->m_clType.pclGetTypeStructure());
      const CKLCommunClass* pclClasse = pclInstance->pclGetClasse();
      if (pclDeclaree == nullptr) {
        // A parameter without a class takes any instance, but at a distance meant to exceed that
        // of a real ancestor: with equal other costs, a syntax naming a class at distance 1 or 2
        // wins over this one.
        nDistance = kDISTANCE_SANS_CLASSE;
        return COMPATIBLE_DERIVE;
      }
      if (pclClasse == nullptr) return COMPATIBLE_NON;
      // Two descriptions of the same class may be separate objects, so equal pointers are the
      // quick case and the comparison of descriptions settles the rest.
      if (pclClasse == pclDeclaree || CKLCommunClass::s_bDescriptionIdentique(pclClasse, pclDeclaree)) {
        return COMPATIBLE_EXACT;
      }
      // A positive result is the distance to the declared class and becomes the last tie breaker
      // of the chooser; zero or less means that the declared class is not an ancestor.
      const int n = pclClasse->nEstAncetre(pclDeclaree);
      if (n <= 0) return COMPATIBLE_NON;
      nDistance = n;
      return COMPATIBLE_DERIVE;
    }
    // 4. An enumeration: a value of the declared one.
    case 135: {
      CSLevel clTemporaire;
      const CSLevel* pcl = pclNiveau;
      if (pclObjet != nullptr) {
        _CXErrorModule0 clErreur;
        if (!pclObjet->vbEmpile(&clTemporaire, this, &clErreur, 0)) {
          if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
          return COMPATIBLE_NON;
        }
        // From here pcl may point to the temporary, so the answer is kept in e and the purge waits
        // until the value has been examined.
        pcl = &clTemporaire;
      }
      int e = COMPATIBLE_NON;
      const auto* pclEnumeration = static_cast<const CEnumerationExecCommun*>(pclDesc->m_clType.pGetExtra());
      if (pcl->wGetTypeMasque() == 135 && pclEnumeration != nullptr) {
        CValeurEnumerationExec* pclResultat = nullptr;
        // Being of type 135 is not enough: the declared enumeration must recognise the value,
        // otherwise the fit stays refused.
        if (pclEnumeration->bGetValeurDirect(static_cast<CValeurEnumerationExec*>(pcl->pGetPointeur()), pclResultat,
                                             nullptr)) {
          e = COMPATIBLE_EXACT;
        }
      }
      if (pcl == &clTemporaire && clTemporaire.bProprietaire()) clTemporaire.Purge(this);
      return e;
    }
    // 5. A combination: an integer or a combination.
    case 136: {
      const u16 w = pclObjet != nullptr ? static_cast<u16>(pclObjet->vwGetFullType(this) & 0xFEFF) : s;
      return (w == 8 || w == 136) ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    }
    // 6. A dynamic array: an array of as many dimensions as declared fits;
    // by reference its element type must be the declared one too. A list
    // of values always fits.
    case 0x1022: {
      CObjetTableau* pclTableau = const_cast<CSLevel*>(pclNiveau)->pclAsCObjetTableau(this, nullptr).pclObjet;
      const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(pclDesc->m_clType.pclGetTypeStructure());
      if (pclTableau != nullptr && pclDescription != nullptr &&
          pclDescription->nGetNbDim() == pclTableau->nGetNbDim()) {
        if ((pclDesc->m_dwFlags & CDescVariable::kFLAG_REFERENCE) == 0) return COMPATIBLE_EXACT;
        return (CTypeCommun::s_bIdentique(pclDescription->clGetTypeElement(), pclTableau->clGetTypeElement()) ||
                s == CSLevel::kTYPE_TABLEAU_ANY)
                   ? COMPATIBLE_EXACT
                   : COMPATIBLE_NON;
      }
      return s == CSLevel::kTYPE_TABLEAU_ANY ? COMPATIBLE_EXACT : COMPATIBLE_NON;
    }
    default:
      break;
  }
  // The remaining types need nothing from the description beyond the type word.
  return __eTypeCompatibleTraitement(d, pclNiveau);
}

int CVM::__eTypeCompatibleTraitement(unsigned short wDeclare, const CSLevel* pclNiveau) {
  const u16 d = wDeclare;
  u16 s = static_cast<u16>(pclNiveau->wGetType() & 0xFEFF);
  // A dynamic array known by its type word only takes an array or a list
  // of values (a declared parameter is decided by __eTypeCompatible); 7.
  if (d == 36 || d == 0x1024) return (s & 0xFF) == 36 ? COMPATIBLE_EXACT : COMPATIBLE_NON;
  if (d == 0x1022) return (s == 0x1022 || s == 83) ? COMPATIBLE_EXACT : COMPATIBLE_NON;
  // 8.
  if ((d & 0xFF) == (s & 0xFF) && d <= 0xFF && s <= 0xFF) return COMPATIBLE_EXACT;
  // 9.
  if (!bTypeBase(d) || d == 15) {
    // The carrier has its own code here so that the chooser can count it apart from conversions.
    // It is tested before __eTypeExecCompatible, which would answer a conversion for it.
    if ((d & 0xFF) == kCONVOYEUR) return COMPATIBLE_CONVOYEUR;
    return __eTypeExecCompatible(d, d, nullptr, pclNiveau);
  }
  // 10.
  if (s == kOBJET && pclNiveau->pGetPointeur() != nullptr) {
    // The type is read through the object only now, because the tests above need to see the
    // reference itself. The equality test is then repeated with the type found; a null object
    // keeps the type of its slot.
    s = static_cast<u16>(static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur())->vwGetFullType(this));
  }
  if ((d & 0xFF) == (s & 0xFF) && s <= 0xFF) return COMPATIBLE_EXACT;
  if (s == kCONVOYEUR) return COMPATIBLE_CONVOYEUR;
  // Sources that stand for others in the relation.
  if (s == 58 || s == 125) s = 16;
  else if (s == 64) s = 8;
  // Sources whose real type is known only from their value or through an object. Nearly every
  // family below accepts them as a conversion, so they do not win against a syntax that fits
  // without one.
  const bool bVariant = s == 31 || s == 73 || s == 82 || s == 111 || s == 133 || s == 0x106F || s == 135 ||
                        s == 136 || s == 138;
  const bool bAnsi = __bModeAnsi();
  auto bDans = [](u16 v, std::initializer_list<u16> l) {
    for (u16 x : l)
      if (x == v) return true;
    return false;
  };
  const bool bTexteLarge = (s >= 16 && s <= 25) || bDans(s, {58, 81, 110, 125, 128, 129, 134});
  const bool bTexteAnsi = bDans(s, {17, 18, 19, 21, 22, 23, 128, 129, 134});
  // Unlike the component table, no direction is distinguished among numbers: source 12 into
  // declared 8 is close (5) here and a conversion (4) there. An ordinary text such as 16 is
  // refused for a number.
  if (d >= 1 && d <= 14) {
    if ((s >= 1 && s <= 15) || s == 64) return COMPATIBLE_PROCHE;
    if (bVariant || (d == 8 && bDans(s, {24, 25, 26, 128, 129}))) return COMPATIBLE_CONVERSION;
    return COMPATIBLE_NON;
  }
  switch (d) {
    case 16: case 20: case 81: case 110:
      if (bTexteLarge) return COMPATIBLE_EXACT;
      if (s == 28) return COMPATIBLE_PROCHE;
      // The types in the last list convert to this text family only outside Ansi mode, and to the
      // family of 17, 18 and 19 only in Ansi mode. Between two syntaxes that differ by the text
      // type, just one is then open to them.
      if (s == 26 || bVariant || (!bAnsi && bDans(s, {30, 69, 70, 105, 106}))) return COMPATIBLE_CONVERSION;
      return COMPATIBLE_NON;
    case 24: case 25:
      if (bTexteLarge) return COMPATIBLE_EXACT;
      if (s == 28) return COMPATIBLE_PROCHE;
      return bVariant ? COMPATIBLE_CONVERSION : COMPATIBLE_NON;
    case 17: case 18: case 19: case 21: case 22: case 23: case 134:
      if (bTexteAnsi) return COMPATIBLE_EXACT;
      if (s == 28) return COMPATIBLE_PROCHE;
      if (bDans(s, {24, 25, 26, 35}) || bVariant || (bAnsi && bDans(s, {30, 69, 70, 105, 106}))) {
        return COMPATIBLE_CONVERSION;
      }
      return COMPATIBLE_NON;
    case 128: case 129:
      if (bTexteAnsi || s == (d == 128 ? 24 : 25)) return COMPATIBLE_EXACT;
      if (s == 28) return COMPATIBLE_PROCHE;
      return bVariant ? COMPATIBLE_CONVERSION : COMPATIBLE_NON;
    case 26: case 27: case 29:
      return bVariant ? COMPATIBLE_CONVERSION : COMPATIBLE_NON;
    case 28:
      return (bVariant || s == 35) ? COMPATIBLE_CONVERSION : COMPATIBLE_NON;
    case 30:
      return ((s >= 16 && s <= 23) || bDans(s, {28, 58, 81, 110, 125, 134}) || bVariant) ? COMPATIBLE_CONVERSION
                                                                                           : COMPATIBLE_NON;
    // Everything accepted here costs a conversion, even a plain integer, so a syntax with a
    // precise type is preferred to one declared 31 or 73. The list holds whole words: a flagged
    // type must be named to be taken.
    case 31: case 73:
      if ((s >= 1 && s <= 30) || (s >= 34 && s <= 37) ||
          bDans(s, {58, 62, 64, 73, 81, 82, 110, 111, 113, 125, 128, 129, 133, 134, 135, 136, 138, 0x1022, 0x1024,
                    0x1025, 0x106F, 0x4025}) ||
          (d == 73 && s == 31)) {
        return COMPATIBLE_CONVERSION;
      }
      return COMPATIBLE_NON;
    default:
      return COMPATIBLE_NON;
  }
}

// ---- The component chooser ------------------------------------------------------------------

CVM::CDetermineSyntaxeFonction::CDetermineSyntaxeFonction(const STKLFonction* pstFonction,
                                                         const STKLFonction* pstFonctionErreur, int nParam)
    : m_pstFonctionErreur(pstFonctionErreur) {
  // The table of syntaxes is borrowed, not copied, so the function record's table must outlive
  // this object. The function named in an error is kept apart from the one whose syntaxes are
  // compared.
  m_nComposante = pstFonction->nComposante;
  m_nNbSyntaxe = pstFonction->nNbSyntaxe;
  m_ptabSyntaxe = pstFonction->ptabSyntaxe;
  m_nNbParam = nParam;
}

void CVM::CDetermineSyntaxeFonction::vRemplitErreur(CXError& clErreur) {
  const STKLFonction* pst = m_pstFonctionErreur;
  // Without a function to name, the error is still raised, with an empty name, and the debug line
  // is left out.
  const std::wstring sNom = pst != nullptr ? CGestComposante::s_clGet().vpszGetNomFonction(pst->nComposante, pst->nFonction, -1) : std::wstring();
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SYNTAXE_INTROUVABLE, sNom.c_str());
  if (pst != nullptr) {
    clErreur.AddDebugMessagePrintf(kpszFONCTION, static_cast<int>(pst->nComposante), static_cast<int>(pst->nFonction));
  }
}

void CVM::__RemplitInfoSyntaxeFonctionKL(const unsigned int* tabType, int nNbParamSyntaxe, int nParam,
                                         STInfoSyntaxe* pstInfo, int nComposante) {
  *pstInfo = STInfoSyntaxe{};
  // The count is taken with its flag bits. When the bit for extra parameters is set, exact fits
  // alone cannot bring it to 0, so such a syntax competes by cost and a syntax of fixed length can
  // be taken at once.
  pstInfo->nReste = nNbParamSyntaxe;
  const int nDeclare = nNbParamSyntaxe & STKLSyntaxe::kPARAMETRES;
  const bool bPlus = (nNbParamSyntaxe & STKLSyntaxe::kPARAMETRES_PLUS) != 0;
  if (bPlus ? nDeclare > nParam : nDeclare != nParam) return;
  // The nParam topmost slots, the first parameter lowest.
  const CSLevel* pclPremier = m_pclSommetPile - nParam;
  // Only declared parameters are judged; extra ones add neither cost nor refusal. Leaving early
  // keeps bValide at 0, so counts already made are ignored.
  for (int i = 0; i < nDeclare; ++i) {
    const int e = __eTypeCompatibleFonctionKL(tabType[i], nComposante, pclNiveauCompare(&pclPremier[i]));
    switch (e) {
      case 0: case 1: return;
      case COMPATIBLE_EXACT: --pstInfo->nReste; break;
      case COMPATIBLE_CONVERSION: case COMPATIBLE_CONVOYEUR: ++pstInfo->nConversion; break;
      case COMPATIBLE_PROCHE: ++pstInfo->nProche; break;
      // Codes 3 and 7 arrive here: they cost nothing but do not reduce nReste.
      default: break;
    }
  }
  pstInfo->bValide = 1;
}

void CVM::__DetermineSyntaxeFonctionKL(CDetermineSyntaxe& clChoix) {
  // 255 means that nothing was chosen. It stays so when there are no syntaxes or none is valid,
  // and callers test for it.
  clChoix.m_nChoix = 255;
  // Scratch records of one choice; functions with more syntaxes than this
  // go to the heap.
  constexpr int kNB_LOCAL = 16;
  STInfoSyntaxe tabLocal[kNB_LOCAL];
  std::vector<STInfoSyntaxe> tabTas;
  STInfoSyntaxe* tab = tabLocal;
  // The vector is declared outside this block because tab points into it until the end of the
  // function.
  if (clChoix.m_nNbSyntaxe > kNB_LOCAL) {
    tabTas.resize(static_cast<std::size_t>(clChoix.m_nNbSyntaxe));
    tab = tabTas.data();
  }
  int nMin = 999;
  for (int i = 0; i < clChoix.m_nNbSyntaxe; ++i) {
    const STKLSyntaxe& st = clChoix.m_ptabSyntaxe[i];
    if (st.pfnFonction == nullptr) {
      // An entry without a function keeps its place so that indexes still match the declared
      // table. The cleared record is invalid, which makes the second pass skip it.
      tab[i] = STInfoSyntaxe{};
      tab[i].nReste = -1;
      continue;
    }
    const auto* tabType = static_cast<const unsigned int*>(st.ptabType);
    __RemplitInfoSyntaxeFonctionKL(tabType != nullptr ? tabType + 1 : nullptr, st.nNbParametre, clChoix.m_nNbParam,
                                   &tab[i], clChoix.m_nComposante);
    if (!tab[i].bValide) continue;
    // Also true for a syntax without parameters called with none: the remainder starts at 0.
    if (tab[i].nReste == 0) {
      clChoix.m_nChoix = i;
      return;
    }
    if (tab[i].nConversion < nMin) nMin = tab[i].nConversion;
  }
  int nMinProche = 999;
  // A second pass is needed because the lowest conversion count is known only after all syntaxes
  // were measured. With (conversions, close) of (1,0), (0,2), (0,1), (0,1), nMin is 0 and index 2
  // is chosen; the strict comparison keeps it over index 3.
  for (int i = 0; i < clChoix.m_nNbSyntaxe; ++i) {
    if (!tab[i].bValide || tab[i].nConversion != nMin) continue;
    if (tab[i].nProche < nMinProche) {
      nMinProche = tab[i].nProche;
      clChoix.m_nChoix = i;
    }
  }
}

bool CVM::__bDetermineSyntaxeFonctionKL(CDetermineSyntaxe& clChoix) {
  __DetermineSyntaxeFonctionKL(clChoix);
  if (clChoix.m_nChoix != 255) return true;
  // The error is raised here and not in the choice itself, so code calling
  // __DetermineSyntaxeFonctionKL directly must test for 255.
  clChoix.vRemplitErreur(m_clErreur);
  return false;
}

// ---- The treatment chooser ------------------------------------------------------------------

void CVM::__RemplitInfoSyntaxe(CCodeTraitement* pclTraitement, CSLevel** tabParam, int nParam, STInfoSyntaxe* pstInfo) {
  *pstInfo = STInfoSyntaxe{};
  pstInfo->pclTraitement = pclTraitement;
  const int nMax = pclTraitement->nGetNbParamMax();
  // The remainder starts from the maximum, not from the number passed. With 3 declared parameters
  // and 2 exact ones given, 1 is left: the syntax is valid but not taken at once, and a syntax of
  // exactly 2 parameters can still win.
  pstInfo->nReste = nMax;
  if (pclTraitement->nGetNbParamMin() > nParam) return;
  const bool bVariadique = (pclTraitement->byGetFlagsTraitement() & formatcode::kFLAG_PARAMETRES_EN_PLUS) != 0;
  if (!bVariadique && nParam > nMax) return;
  // Parameters past the declared ones, possible in a variadic treatment, are not examined.
  const int nVerifie = nParam < nMax ? nParam : nMax;
  for (int i = 0; i < nVerifie; ++i) {
    if (tabParam[i] == nullptr) continue;  // a named layout leaves it out
    const CSLevel* pcl = pclNiveauCompare(tabParam[i]);
    // An empty slot is skipped only for an optional parameter; below the minimum it is compared
    // like any value and can refuse the syntax.
    if ((pcl->wGetType() & 0xFEFF) == 0 && i >= pclTraitement->nGetNbParamMin()) continue;  // omitted
    const CDescVariable* pclDesc = pclTraitement->pclGetDescParametre(i);
    int nDistance = 0;
    // A parameter without a description puts no condition on the value and is counted with the
    // carriers.
    const int e = pclDesc != nullptr ? __eTypeCompatible(pclDesc, pcl, nDistance) : COMPATIBLE_CONVOYEUR;
    switch (e) {
      case 0: case 1: return;
      case COMPATIBLE_EXACT: --pstInfo->nReste; break;
      case COMPATIBLE_CONVERSION: ++pstInfo->nConversion; break;
      case COMPATIBLE_PROCHE: ++pstInfo->nProche; break;
      case COMPATIBLE_CONVOYEUR: ++pstInfo->nConvoyeur; break;
      case COMPATIBLE_DERIVE:
        ++pstInfo->nDerive;
        // Distances add up over the parameters; the sum matters only between syntaxes that agree
        // on every other count.
        pstInfo->nDistance += nDistance;
        break;
      default: break;
    }
  }
  pstInfo->bValide = 1;
}

const CCodeInfo* CVM::__pclDetermineSyntaxe(const CCodeInfo* pclInfo, int nParam, CParamNomPile* pclNomme,
                                            CCodeBlocExec* pclBloc) {
  // 1. The syntaxes: the description's list when it has one, else the
  // description and its chain of next syntaxes.
  CTableauSyntaxeMultiple* pclListe = pclInfo->m_pclTableauSyntaxe;
  int nSyntaxe = 0;
  if (pclListe != nullptr) {
    nSyntaxe = pclListe->nGetNbSyntaxe();
  } else {
    nSyntaxe = 1;
    for (const CCodeInfo* p = pclInfo->m_pclSyntaxeSuivante; p != nullptr; p = p->m_pclSyntaxeSuivante) ++nSyntaxe;
  }
  // A lone description is returned without looking at its parameters or its code.
  if (nSyntaxe <= 1 && pclListe == nullptr) return pclInfo;
  if (nSyntaxe == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SYNTAXE_INTROUVABLE, pclInfo->m_clNom.pszGet());
    return nullptr;
  }
  // 2. The parameters under the count slot, the first lowest; with named
  // parameters, laid out again for each syntax in its declared order.
  const int nPlace = pclNomme != nullptr ? pclNomme->nGetNbPositionnel() + pclNomme->nGetNbNomme() : nParam;
  // At least one place is reserved, even for a call without parameters.
  std::vector<CSLevel*> tabParam(static_cast<std::size_t>(nPlace > 0 ? nPlace : 1), nullptr);
  if (pclNomme == nullptr) {
    // The count slot is on top, so the parameters start one lower than in a component call. With
    // nParam 2 they are at top - 3 and top - 2, and the count is at top - 1.
    for (int i = 0; i < nParam; ++i) tabParam[static_cast<std::size_t>(i)] = m_pclSommetPile - 1 - nParam + i;
  }
  // Records start out invalid, so a syntax skipped in the loop below cannot be chosen at the end.
  std::vector<STInfoSyntaxe> tab(static_cast<std::size_t>(nSyntaxe));
  std::vector<const CCodeInfo*> tabInfo(static_cast<std::size_t>(nSyntaxe), nullptr);
  const CCodeInfo* pclSansCode = nullptr;
  int nSansCode = 0;
  // 3.
  const CCodeInfo* pclChaine = pclInfo;
  for (int i = 0; i < nSyntaxe; ++i) {
    // 3.1. The syntax's description.
    const CCodeInfo* p = nullptr;
    if (pclListe != nullptr) {
      auto& stEntree = pclListe->tabEntree[static_cast<std::size_t>(i)];
      // The acquire pairs with the release store below: a thread that reads a pointer cached by
      // another also sees what was written before it was published. No lock is taken, so two
      // threads may both do the search.
      p = stEntree.pclInfo.load(std::memory_order_acquire);
      if (p == nullptr && pclBloc != nullptr) {
        CCodeInfo* pclTrouve = pclBloc->__pclGetTraitementRapide(stEntree.qwIdObjet, stEntree.dwIdCode);
        if (pclTrouve != nullptr) stEntree.pclInfo.store(pclTrouve, std::memory_order_release);
        p = pclTrouve;
      }
    } else {
      p = pclChaine;
      pclChaine = pclChaine->m_pclSyntaxeSuivante;
    }
    tabInfo[static_cast<std::size_t>(i)] = p;
    if (p == nullptr) {
      // A description that cannot be found counts as one without code but is not remembered in
      // pclSansCode; when none is found, the choice ends in the error at the bottom.
      ++nSansCode;
      continue;
    }
    // 3.2. Its code; a syntax whose code is not available is one without
    // code (its error stays, even when another syntax is chosen).
    CCodeTraitement* pclTraitement = p->pclGetTraitement();
    if (pclTraitement == nullptr && pclBloc != nullptr) {
      const int e = pclBloc->eGetCodeTraitement(const_cast<CCodeInfo*>(p), pclTraitement, true, &m_clErreur);
      // These two results end the whole choice, even when an earlier syntax was valid, with
      // m_clErreur as the call received it.
      if (e == CCodeBlocExec::CODE_REFUSE || e == CCodeBlocExec::CODE_ALLOCATION) return nullptr;
      if (e == CCodeBlocExec::CODE_SANS_CODE) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
        pclTraitement = nullptr;
      }
    }
    if (pclTraitement == nullptr || pclTraitement->nGetTailleCode() == 0) {
      // The last such syntax is kept. When no syntax has code, it is returned in place of the
      // error for a missing syntax, and the caller receives a description without code.
      pclSansCode = p;
      ++nSansCode;
      continue;
    }
    // 3.3.
    int nParamSyntaxe = nParam;
    if (pclNomme != nullptr) {
      // A syntax may declare more parameters than the call gives, and the layout needs a place for
      // each. The vector only grows, so it also covers the syntaxes already seen.
      const int nBesoin = std::max(nPlace, pclTraitement->nGetNbParamMax());
      if (static_cast<int>(tabParam.size()) < nBesoin) tabParam.resize(static_cast<std::size_t>(nBesoin));
      // The previous syntax was laid out in its own order, so its pointers must be cleared: a
      // place left null means that the call does not give that parameter.
      std::fill(tabParam.begin(), tabParam.end(), nullptr);
      nParamSyntaxe = pclNomme->nConstruitParametre(tabParam.data(), pclTraitement, &m_clErreur);
      if (nParamSyntaxe < 0) return nullptr;
    }
    // 3.4.
    __RemplitInfoSyntaxe(pclTraitement, tabParam.data(), nParamSyntaxe, &tab[static_cast<std::size_t>(i)]);
    // An all-exact syntax ends the search, so the code of the later ones is not fetched.
    if (tab[static_cast<std::size_t>(i)].bValide && tab[static_cast<std::size_t>(i)].nReste == 0) return p;
  }
  // 4.
  if (nSansCode == nSyntaxe && pclSansCode != nullptr) return pclSansCode;
  // 5. The cheapest, compared field after field; the first declared on
  // equal cost.
  const CCodeInfo* pclMeilleur = nullptr;
  const STInfoSyntaxe* pstMeilleur = nullptr;
  // The first field that differs decides: one conversion loses to none, even against three close
  // conversions and two carriers. The component chooser stops after the first two fields.
  auto bPlusPetit = [](const STInfoSyntaxe& a, const STInfoSyntaxe& b) {
    if (a.nConversion != b.nConversion) return a.nConversion < b.nConversion;
    if (a.nProche != b.nProche) return a.nProche < b.nProche;
    if (a.nConvoyeur != b.nConvoyeur) return a.nConvoyeur < b.nConvoyeur;
    if (a.nDerive != b.nDerive) return a.nDerive < b.nDerive;
    return a.nDistance < b.nDistance;
  };
  for (int i = 0; i < nSyntaxe; ++i) {
    const STInfoSyntaxe& st = tab[static_cast<std::size_t>(i)];
    if (!st.bValide) continue;
    // The strict comparison keeps the earlier syntax on a full tie. The pointer into tab stays
    // good because the vector is not resized after its creation.
    if (pstMeilleur == nullptr || bPlusPetit(st, *pstMeilleur)) {
      pstMeilleur = &st;
      pclMeilleur = tabInfo[static_cast<std::size_t>(i)];
    }
  }
  if (pclMeilleur != nullptr) return pclMeilleur;
  // 6.
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SYNTAXE_INTROUVABLE, pclInfo->m_clNom.pszGet());
  return nullptr;
}

}  // namespace vj
