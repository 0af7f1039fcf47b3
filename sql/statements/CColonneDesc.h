// The descriptions that the definition statements (CREATE TABLE, ALTER
// TABLE, CREATE INDEX) build while their text is parsed:
// - CColonneDesc: a column being defined, held as an engine item
//   description (IQBItemDescription) that every option of the column
//   writes into at once;
// - CAlterTypeDesc: the new type of an existing column (ALTER ... TYPE),
//   with an optional collation;
// - CIndexDesc: an index on one or more columns, its kind and the sort
//   options of each component.
// Each is a node of the parser's object list (CZList) until its statement
// adopts it; destruction unlinks it. The engine's setters get no error
// object here and their answers are not read: the engine's refusals show
// when the statement hands the descriptions over. Parsing thread only.
#pragma once

#include <vector>

#include "sql/parser/CInfoToken.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CLitteral;
class CSQLType;
class IQBItemDescription;

using _eHITEMTYPE = int;

class CIndexDesc : public CZList {
 public:
  enum eTypeIndex : int { kCLE_PRIMAIRE = 0, kCLE_UNIQUE = 1, kCLE_DOUBLONS = 2 };
  // The option bits of a component, as the words after its column name.
  static constexpr u32 kOPTION_ASC = 0x800;
  static constexpr u32 kOPTION_DESC = 0x400;
  static constexpr u32 kOPTION_CI = 0x80;  // case ignored
  static constexpr u32 kOPTION_PI = 0x40;  // punctuation ignored
  static constexpr u32 kOPTION_AI = 0x20;  // accents ignored

  // Null: an unnamed index. Kind 2 (with duplicates).
  explicit CIndexDesc(const wchar_t* pszNom);
  ~CIndexDesc() override = default;

  // Appends the column to the key expression ("+" between names; a null
  // name appends no text) and its options to the components'.
  void AddComposante(const wchar_t* pszColonne, int nOptions);
  // Writes the key into the item: its expression, the sort options (per
  // component from 1 with several components, the whole key (-1) with one),
  // its kind and its name.
  void SetItem(IQBItemDescription* piItem) const;

  void SetTypeIndex(eTypeIndex e) { m_eType = e; }
  // Null: unnamed.
  void SetNom(const wchar_t* psz) { m_sNom = CXYString<wchar_t>(psz != nullptr ? psz : L""); }
  eTypeIndex eGetTypeIndex() const { return m_eType; }
  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  const wchar_t* pszGetExpression() const { return m_sExpression.pszGet(); }
  int nGetNbComposante() const { return static_cast<int>(m_tabOptions.size()); }
  u32 nGetOptions(int i) const { return m_tabOptions[static_cast<std::size_t>(i)]; }
  CInfoToken& clGetPosition() { return m_clPosition; }
  const CInfoToken& clGetPosition() const { return m_clPosition; }

 private:
  CXYString<wchar_t> m_sNom;
  CXYString<wchar_t> m_sExpression;
  std::vector<u32> m_tabOptions;
  eTypeIndex m_eType = kCLE_DOUBLONS;
  CInfoToken m_clPosition;
};

class CColonneDesc : public CZList {
 public:
  // A column of the type: a new item description of the engine (none when
  // the engine gives none: piGetItem() is then null and the setters do
  // nothing), its type, and the size of a text or binary, the fixed size
  // of a time or date, or the digits of a decimal (at most 38).
  explicit CColonneDesc(const CSQLType& clType);
  // A computed column: its value expression as text, no type.
  CColonneDesc(const CXYString<wchar_t>& sExpression, signed char bUnicode, signed char bPersistee);
  ~CColonneDesc() override;
  CColonneDesc(const CColonneDesc&) = delete;
  CColonneDesc& operator=(const CColonneDesc&) = delete;

  void SetName(const wchar_t* pszNom);
  // The column name; "" without an item.
  const wchar_t* pszGetNom() const;
  void SetUnique();
  void SetPrimary();
  // A key that accepts duplicates.
  void SetKey();
  void SetNotNull();
  // AUTO_INCREMENT: the 1-, 2- and 4-byte integers become the 4-byte
  // automatic identifier, the 8-byte ones the 8-byte identifier.
  void SetIdAuto();
  void SetDefault(const CLitteral* pclLitteral);
  // A default computed from an expression, kept as its text.
  void SetDefault(const CXYString<wchar_t>& sExpression, signed char bUnicode);
  // The item's null default value (property 92).
  void SetDefaultNull();
  void SetCollation(const CLitteral* pclLitteral);
  void SetLibel(const CLitteral* pclLitteral);
  // A one-column index of CREATE TABLE, set on its column: its kind, then
  // its sort options on the whole key.
  void SetKeyOption(unsigned nOptions, CIndexDesc::eTypeIndex eType);

  // The description; the column keeps its reference.
  IQBItemDescription* piGetItem() const { return m_piItem; }
  CInfoToken& clGetPosition() { return m_clPosition; }
  const CInfoToken& clGetPosition() const { return m_clPosition; }

 private:
  IQBItemDescription* m_piItem = nullptr;  // one external reference
  CInfoToken m_clPosition;
};

class CAlterTypeDesc : public CZList {
 public:
  explicit CAlterTypeDesc(const CSQLType* pclType);
  ~CAlterTypeDesc() override = default;

  // AUTO_INCREMENT on the new type: the 1- and 2-byte integers and the
  // signed 4-byte one become the 4-byte automatic identifier; the 8-byte
  // integers and the unsigned 4-byte one the 8-byte identifier.
  void SetIdAuto();
  void SetCollation(const CLitteral* pclLitteral);
  void SetNomColonne(const wchar_t* psz) { m_sNomColonne = CXYString<wchar_t>(psz); }

  _eHITEMTYPE eGetType() const { return m_eType; }
  int nGetTaille() const { return m_nTaille; }
  int nGetPrecision() const { return m_nPrecision; }
  const wchar_t* pszGetNomColonne() const { return m_sNomColonne.pszGet(); }
  bool bCollation() const { return m_bCollation != 0; }
  const wchar_t* pszGetCollation() const { return m_sCollation.pszGet(); }

 private:
  _eHITEMTYPE m_eType = 0;
  int m_nTaille = 0;
  int m_nPrecision = 0;
  CXYString<wchar_t> m_sNomColonne;
  signed char m_bCollation = 0;
  CXYString<wchar_t> m_sCollation;
};

}  // namespace vj
