// CVJDInfoRubrique: the description of an item as an analysis (schema) file
// holds it, with its record stVJDTABRUB, and the component record of a
// composite key (stVJDCOMPOSANTE, CVJDComposante). Its class-wide state (the
// type tables) is ended once, by TermLibrary.
//
// Item record, after a u8 version (from format 1550; written 19): two i64,
// name, caption, GUID text, a text, u16 type, u16, u8 0, u16, u16 size, u32
// sub-type, u8 hidden, flags (u32, u8 before record version 2), u8 integer
// and u8 decimal digits, 3 bytes 0, u16 logical index, u16 physical index,
// u16 key kind, u16 elements, u16 composite, u16, u16 0, u16, u8 key
// options, two texts, i16 N and N x (u8 null, default text), the component
// entry (12 bytes); then by record version: 3 extended information, 4 a
// text, 6 note, 7 sub-type information, 8 names by language, 9 captions by
// language, 10 u32 partial index size, 17 N NOT NULL bytes, 18 u64 and u32
// type index, 19 N formula bytes and the value expression (always UTF-8).
#pragma once

#include <string>
#include <vector>

#include "db/analysis/CVJBufferMutex.h"
#include "db/analysis/VJDFormat.h"
#include "util/strings/CTStringPL.h"

namespace vj {

class CVJDANALYSE;

// The text of a language in a multi-language text when it has a non-empty
// one, else the plain text.
inline const wchar_t* VJD_pszMultilangue(const CTStringPL& cl, eLANGUE e, const CTString& sDefaut) {
  const wchar_t* psz = cl.pszRecupLibelleDeLangue(e);
  return psz != nullptr && psz[0] != 0 ? psz : sDefaut.pszGet();
}

// Flags of one default entry: NOT NULL, NULL by default, formula, Unicode formula.
struct stVJDVALDEFAUT {
  u8 bNotNull = 0, bNullDefaut = 0, bFormule = 0, bFormuleUnicode = 0;
};
static_assert(sizeof(stVJDVALDEFAUT) == 4);

struct CInfoVignette {
  i16 nLargeur = 0, nHauteur = 0;
};

struct stVJDTABRUB {
  static constexpr u8 kVERSION = 19;
  std::vector<stVJDVALDEFAUT> tabDefauts;
  std::vector<CTString> tabValDefauts;
  std::vector<CInfoVignette> tabVignettes;
  CTStringPL clNomsML, clLibellesML;

  u8 byVersion = 0;
  i64 hJeton = 0, ll3 = 0;
  CTString sNom, sLibelle;
  wchar_t szGUID[33] = {};
  CTString sTexte7;
  u16 eType = 0, w9 = 0, w11 = 0, wTaille = 0;
  u32 dwSousType = 0;
  u8 byCache = 0;
  u32 dwFlags = 0;
  u8 byEntiers = 0, byDecimales = 0;
  u16 wIndiceLogique = 0, wIndicePhysique = 0, wTypeCle = 0, wNbElements = 0, wComposite = 0, w24 = 0, w26 = 0;
  u8 byOptionsCle = 0;
  CTString sCheminIndex, sExpressionCle;
  _stVJDOFFSET stComposante{-1, 0};
  CTString sExtendedInfo, sTexte33, sNoteML, sInfoSousType, sLibUtilisateurML;
  u32 nTailleIndexPartielMemo = 0;
  u64 qw40 = 0;
  u32 nIndiceType = 0;
  CTString sExpression;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  static void s_ReadJeton(CVJBufferMutex* pBuffer, u16 wVersion, i64* phJeton);
};

struct stVJDCOMPOSANTE {
  std::vector<u16> tabIndices;
  std::vector<u8> tabFlags;
  void Read(CVJBufferMutex* pBuffer);
  void Write(CVJBuffer* pBuffer) const;
  void Reset() {
    tabIndices.clear();
    tabFlags.clear();
  }
  void Init(const stVJDCOMPOSANTE& st) {
    tabIndices = st.tabIndices;
    tabFlags = st.tabFlags;
  }
};

class CVJDComposante {
 public:
  explicit CVJDComposante(CVJDANALYSE* p) : m_pAnalyse(p) {}
  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  stVJDCOMPOSANTE& stGet() { return m_st; }

 private:
  CVJDANALYSE* m_pAnalyse;
  stVJDCOMPOSANTE m_st;
};

class CVJDInfoRubrique {
 public:
  // Builds the process-wide item type table the first time.
  explicit CVJDInfoRubrique(CVJDANALYSE* p = nullptr);
  virtual ~CVJDInfoRubrique() = default;
  // Destroys the item type table; the library's end calls it once.
  static void s_Term();

  // The component record of a composite key; false when there is none.
  virtual bool xbGetComposante(CVJDComposante* pcl);
  virtual const wchar_t* pszGetGUID() const { return m_st.szGUID; }
  // The display name of eGetType(); empty for a type the table lacks.
  virtual std::wstring czGetTypeEnClair() const;
  virtual const wchar_t* pszGetLibUtilisateurML() const { return m_st.sLibUtilisateurML.pszGet(); }
  virtual int nGetNbVignette() const { return static_cast<int>(m_st.tabVignettes.size()); }
  // Size 0 outside the sizes held.
  virtual CInfoVignette rclGetInfoVignette(int i) const;
  virtual const wchar_t* pszGetNoteML() const { return m_st.sNoteML.pszGet(); }
  virtual const wchar_t* pszGetInfoSousType() const { return m_st.sInfoSousType.pszGet(); }
  virtual const wchar_t* pszGetNomMultilangue(eLANGUE e) const;
  virtual const wchar_t* pszGetLibelleMultilangue(eLANGUE e) const;
  virtual u32 nGetTailleIndexPartielMemo() const { return m_st.nTailleIndexPartielMemo; }

  // The type with the legacy codes mapped: 19, 20 give 36; 21, 22 give 3;
  // 31, 32 give 5.
  u16 eGetType() const { return s_eGetType(m_st.eType); }
  static u16 s_eGetType(u16 e);
  // The text and text-memo flags of eGetType()'s row; false when unknown.
  bool bEstTypeTexte() const;
  bool bEstTypeMemoTexte() const;
  bool bGetJournal() const;
  bool bGetCleDansJournal() const;
  bool bGetGestionVignette() const { return (m_st.dwFlags & 0x10) != 0; }
  // Default entry i; outside 0 ... N-1 clear flags and the empty text.
  bool bIsNotNULL(int i) const { return __pstDefaut(i).bNotNull != 0; }
  bool bIsValNULLDefaut(int i) const { return __pstDefaut(i).bNullDefaut != 0; }
  bool bIsFormuleDefaut(int i) const { return __pstDefaut(i).bFormule != 0; }
  bool bIsFormuleDefautUnicode(int i) const { return __pstDefaut(i).bFormuleUnicode != 0; }
  const wchar_t* pszGetValDefaut(int i) const;
  void SetInfoVignette(const std::vector<CInfoVignette>& tab) { m_st.tabVignettes = tab; }

  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  stVJDTABRUB& stGet() { return m_st; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }

 private:
  const stVJDVALDEFAUT& __pstDefaut(int i) const;
  CVJDANALYSE* m_pAnalyse;
  u8 m_bRempli = 0;
  stVJDTABRUB m_st;
};

// The bytes an item of a type takes in a data record (precision: integer
// plus decimal digits).
class CConvertType {
 public:
  static long nQB6PhysicalItemSize(unsigned eType, u16 nTaille, int nPrecision);
};

}  // namespace vj
