/*
 * Turns parsed column, index and type definitions into settings on engine item descriptions.
 * CColonneDesc creates its item in its constructor and forwards each option to it at once, so the
 * item is the only store of the column's state. CIndexDesc instead gathers its key expression and
 * component options, and writes them in one go when SetItem is called. CAlterTypeDesc touches no
 * item: it keeps plain values for its getters. Literals used as collations or captions pass
 * through one shared conversion to text.
 */
#include "sql/statements/CColonneDesc.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "include/IQBItemDescription.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CLitteral.h"
#include "sql/manager/CSQLManager.h"
#include "sql/manager/CSQLType.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// Column item types.
constexpr _eHITEMTYPE kIDAUTO_8 = 1;
constexpr _eHITEMTYPE kTEXTE = 2;
constexpr _eHITEMTYPE kTIME = 11;
constexpr _eHITEMTYPE kDATE = 14;
constexpr _eHITEMTYPE kBINAIRE = 23;
constexpr _eHITEMTYPE kIDAUTO_4 = 28;
constexpr _eHITEMTYPE kUNICODE = 29;
constexpr _eHITEMTYPE kDECIMAL = 31;
constexpr int kCHIFFRES_MAX = 38;
constexpr int kPROPRIETE_DEFAUT_NULL = 92;
// Given where the setters take a component number, to address the item as a whole. Numbered
// components start at 1, so the two cannot be confused.
constexpr int kCLE_ENTIERE = -1;

// Null when there is no engine utility object; the result is stored unchecked, so each user of the
// item tests it first.
IQBItemDescription* piNouvelItem() {
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  return pi != nullptr ? static_cast<IQBItemDescription*>(pi->piGetQBItemDescription()) : nullptr;
}

// The literal's value as a Unicode text; "" when it is null or does not
// convert.
CXYString<wchar_t> sTexteLitteral(const CLitteral* pclLitteral) {
  if (pclLitteral == nullptr) return CXYString<wchar_t>();
  // The cast is applied to this local value, leaving the literal itself as parsed.
  CAny cl(pclLitteral->clGetValeur());
  // The cast's own status is not read: the type check below detects a failure, since only a value
  // that really became type 16 goes on.
  cl.__nCastTo(16, nullptr, 0);
  const wchar_t* psz = nullptr;
  if (cl.nGetType() != 16 || cl.__nCastToString(&psz, nullptr) != 0 || psz == nullptr) return CXYString<wchar_t>();
  return CXYString<wchar_t>(psz);
}

// A failed append is raised as an exception, so a truncated key expression is never taken for a
// complete one.
void Concatene(CXYString<wchar_t>& s, const wchar_t* psz) {
  const int n = static_cast<int>(std::wcslen(psz));
  if (s.nConcat(psz, n) != 0) throw std::bad_alloc();
}

}  // namespace

// ---- CIndexDesc.

CIndexDesc::CIndexDesc(const wchar_t* pszNom) : m_sNom(pszNom != nullptr ? pszNom : L"") {}

void CIndexDesc::AddComposante(const wchar_t* pszColonne, int nOptions) {
  // The separator depends on the text already present, not on the number of components: "A" then
  // "B" gives "A+B", while a null name followed by "B" gives just "B" with two sets of options.
  if (m_sExpression.nGetLongueur() > 0) Concatene(m_sExpression, L"+");
  if (pszColonne != nullptr) Concatene(m_sExpression, pszColonne);
  m_tabOptions.push_back(static_cast<u32>(nOptions));
}

void CIndexDesc::SetItem(IQBItemDescription* piItem) const {
  if (piItem == nullptr) return;
  piItem->bSetKeyExpression(m_sExpression.pszGet(), nullptr);
  // Ascending is the absence of the DESC bit; the ASC bit is not consulted. Options 0x480
  // therefore give a descending key that ignores case, with punctuation and accents still
  // significant.
  auto Options = [piItem](u32 n, int nComposante) {
    piItem->bSetAscendant((n & kOPTION_DESC) == 0, nComposante, nullptr);
    piItem->bSetIgnoreCase((n & kOPTION_CI) != 0, nComposante, nullptr);
    piItem->bSetIgnorePunctuation((n & kOPTION_PI) != 0, nComposante, nullptr);
    piItem->bSetIgnoreAccent((n & kOPTION_AI) != 0, nComposante, nullptr);
  };
  // Components are numbered from 1, hence the + 1 on the vector index. With no component, no sort
  // option is written, but the kind and name below still are.
  if (m_tabOptions.size() > 1) {
    for (std::size_t i = 0; i < m_tabOptions.size(); ++i) Options(m_tabOptions[i], static_cast<int>(i) + 1);
  } else if (m_tabOptions.size() == 1) {
    Options(m_tabOptions[0], kCLE_ENTIERE);
  }
  switch (m_eType) {
    case kCLE_DOUBLONS: piItem->bSetDuplicates(true, nullptr); break;
    case kCLE_UNIQUE: piItem->bSetUnique(true, nullptr); break;
    case kCLE_PRIMAIRE:
      piItem->bSetUnique(true, nullptr);
      piItem->bSetPrimary(true, nullptr);
      break;
  }
  piItem->bSetName(m_sNom.pszGet(), nullptr);
}

// ---- CColonneDesc.

CColonneDesc::CColonneDesc(const CSQLType& clType) : m_piItem(piNouvelItem()) {
  if (m_piItem == nullptr) return;
  m_piItem->bSetType(clType.eGetType(), nullptr);
  switch (clType.eGetType()) {
    case kTEXTE:
    case kBINAIRE:
    case kUNICODE: m_piItem->bSetLogicalSize(clType.nGetTaille(), nullptr); break;
    // Times and dates get a fixed size, whatever size the SQL type carries.
    case kTIME: m_piItem->bSetLogicalSize(4, nullptr); break;
    case kDATE: m_piItem->bSetLogicalSize(8, nullptr); break;
    case kDECIMAL: {
      // Keeps the integer part from going negative when the scale exceeds the digits: the total is
      // raised to the scale, itself capped at 38. Size 10 with scale 12 gives 0 integer and 12
      // decimal digits; size 50 with scale 45 gives 0 and 38; size 10 with scale 2 gives 8 and 2.
      int nChiffres = std::min(clType.nGetTaille(), kCHIFFRES_MAX);
      int nEchelle = clType.nGetPrecision();
      if (nEchelle > nChiffres) {
        nEchelle = std::min(nEchelle, kCHIFFRES_MAX);
        nChiffres = nEchelle;
      }
      m_piItem->SetIntegerPart(nChiffres - nEchelle);
      m_piItem->SetDecimalPart(nEchelle);
      break;
    }
    default: break;  // the engine's defaults
  }
}

CColonneDesc::CColonneDesc(const CXYString<wchar_t>& sExpression, signed char bUnicode, signed char bPersistee)
    : m_piItem(piNouvelItem()) {
  if (m_piItem != nullptr) m_piItem->vbSetValueExpression(sExpression.pszGet(), bUnicode != 0, bPersistee != 0, nullptr);
}

CColonneDesc::~CColonneDesc() {
  // Gives back the single reference taken at construction. Copying is disabled because a second
  // owner would release it again.
  if (m_piItem != nullptr) m_piItem->nExternalRelease();
}

void CColonneDesc::SetName(const wchar_t* pszNom) {
  if (m_piItem != nullptr) m_piItem->bSetName(pszNom, nullptr);
}

const wchar_t* CColonneDesc::pszGetNom() const {
  const wchar_t* psz = m_piItem != nullptr ? m_piItem->pszGetName() : nullptr;
  return psz != nullptr ? psz : L"";
}

void CColonneDesc::SetUnique() {
  if (m_piItem != nullptr) m_piItem->bSetUnique(true, nullptr);
}

void CColonneDesc::SetPrimary() {
  if (m_piItem != nullptr) m_piItem->bSetPrimary(true, nullptr);
}

void CColonneDesc::SetKey() {
  if (m_piItem != nullptr) m_piItem->bSetDuplicates(true, nullptr);
}

void CColonneDesc::SetNotNull() {
  if (m_piItem != nullptr) m_piItem->bSetConstraintNotNull(true, nullptr);
}

void CColonneDesc::SetIdAuto() {
  if (m_piItem == nullptr) return;
  // The type is read back from the item, so it must have been set before this call. Other types
  // are left alone, including both identifier types, which makes a second call harmless.
  switch (m_piItem->eGetItemType()) {
    case 3: case 4: case 5: case 9: case 12: case 22: m_piItem->bSetType(kIDAUTO_4, nullptr); break;
    case 19: case 20: m_piItem->bSetType(kIDAUTO_8, nullptr); break;
    default: break;
  }
}

void CColonneDesc::SetDefault(const CLitteral* pclLitteral) {
  // A null literal leaves the current default untouched; the null default has its own setter,
  // SetDefaultNull.
  if (m_piItem != nullptr && pclLitteral != nullptr)
    m_piItem->bSetDefaultValue(&pclLitteral->clGetValeur(), kCLE_ENTIERE, nullptr);
}

void CColonneDesc::SetDefault(const CXYString<wchar_t>& sExpression, signed char bUnicode) {
  if (m_piItem != nullptr) m_piItem->vbSetDefaultExpression(sExpression.pszGet(), bUnicode != 0, kCLE_ENTIERE, nullptr);
}

void CColonneDesc::SetDefaultNull() {
  if (m_piItem == nullptr) return;
  CAny cl;
  cl.__SetType(1);
  const int nVrai = 1;
  cl.pclGetKind()->SetValue(&nVrai);
  m_piItem->bSetProperty(kCLE_ENTIERE, kPROPRIETE_DEFAUT_NULL, &cl, nullptr);
}

void CColonneDesc::SetCollation(const CLitteral* pclLitteral) {
  // The converted text is a temporary that lives until the end of this statement, so its pointer
  // is valid only during the call.
  if (m_piItem != nullptr) m_piItem->SetUnicodeLocaleTransforme(sTexteLitteral(pclLitteral).pszGet());
}

void CColonneDesc::SetLibel(const CLitteral* pclLitteral) {
  if (m_piItem != nullptr) m_piItem->bSetCaption(sTexteLitteral(pclLitteral).pszGet(), nullptr);
}

void CColonneDesc::SetKeyOption(unsigned nOptions, CIndexDesc::eTypeIndex eType) {
  if (m_piItem == nullptr) return;
  switch (eType) {
    case CIndexDesc::kCLE_PRIMAIRE:
      m_piItem->bSetUnique(true, nullptr);
      m_piItem->bSetPrimary(true, nullptr);
      break;
    case CIndexDesc::kCLE_UNIQUE: m_piItem->bSetUnique(true, nullptr); break;
    default:
      // A plain index does not downgrade a column already marked unique: duplicates are allowed
      // only when the item is not unique at this point, so the result depends on the order of the
      // options.
      if (!m_piItem->bUnique()) m_piItem->bSetDuplicates(true, nullptr);
      break;
  }
  m_piItem->bSetAscendant((nOptions & CIndexDesc::kOPTION_DESC) == 0, kCLE_ENTIERE, nullptr);
  m_piItem->bSetIgnoreCase((nOptions & CIndexDesc::kOPTION_CI) != 0, kCLE_ENTIERE, nullptr);
  m_piItem->bSetIgnorePunctuation((nOptions & CIndexDesc::kOPTION_PI) != 0, kCLE_ENTIERE, nullptr);
  m_piItem->bSetIgnoreAccent((nOptions & CIndexDesc::kOPTION_AI) != 0, kCLE_ENTIERE, nullptr);
}

// ---- CAlterTypeDesc.

CAlterTypeDesc::CAlterTypeDesc(const CSQLType* pclType) {
  // Without a type the fields stay 0, a code that SetIdAuto ignores.
  if (pclType == nullptr) return;
  m_eType = pclType->eGetType();
  m_nTaille = pclType->nGetTaille();
  m_nPrecision = pclType->nGetPrecision();
}

void CAlterTypeDesc::SetIdAuto() {
  switch (m_eType) {
    case 3: case 4: case 5: case 9: case 12: m_eType = kIDAUTO_4; break;
    // Code 22 takes the 8-byte identifier here, whereas CColonneDesc::SetIdAuto gives it the
    // 4-byte one.
    case 19: case 20: case 22: m_eType = kIDAUTO_8; break;
    default: break;
  }
}

void CAlterTypeDesc::SetCollation(const CLitteral* pclLitteral) {
  // Set even when the literal converts to "", so bCollation() distinguishes a collation that was
  // given from none at all.
  m_bCollation = 1;
  m_sCollation = sTexteLitteral(pclLitteral);
}

}  // namespace vj
