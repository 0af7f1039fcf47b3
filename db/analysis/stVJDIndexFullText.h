// The full-text index records nested in a table record: the main part of an
// index (u8 version written 2, u32 index version, name cut to 255
// characters, u32 count and i16 item indexes, u32 count and filter main
// parts, u32 identifier from version 2) and, later in the table record, its
// after-part (a marked section: u8 version, then each filter's marked
// section: u8 version, u32 length L, L bytes of binary parameters). A filter
// main part: u8 version (written 1), u32 type, u32 option word, text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/analysis/CVJBufferMutex.h"

namespace vj {

struct stVJDFiltreFullText {
  u32 eType = 0;
  u32 dwInfo = 0;
  CTString sInfo;
  std::vector<u8> tabParametres;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  void ReadAfter(CVJBufferMutex* pBuffer);
  void WriteAfter(CVJBuffer* pBuffer) const;
  // Takes the type, option word, text and parameters of st.
  void Init(const stVJDFiltreFullText& st);
};

struct stVJDIndexFullText {
  u32 dwVersion = 0;
  std::vector<i16> tabRubriques;
  wchar_t szNom[256] = {};
  u32 dwIdentifiant = 0;
  std::vector<std::unique_ptr<stVJDFiltreFullText>> tabFiltres;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  void ReadAfter(CVJBufferMutex* pBuffer);
  void WriteAfter(CVJBuffer* pBuffer) const;
  // Takes version, name, items, filters (as many, each one's fields) and
  // identifier of st.
  void Init(const stVJDIndexFullText& st);
  // The filters made exactly n (destroyed from the end, or empty ones
  // appended); none for n below 1.
  void _AlloueFiltres(int n);
  void _LibereFiltres() { tabFiltres.clear(); }
};

// The copy of one full-text index of a table that a look-up fills, bound to
// the analysis reader (not owned) and to the identifier of its table.
class CVJDANALYSE;

class CVJDInfoIndexFullText {
 public:
  explicit CVJDInfoIndexFullText(CVJDANALYSE* pAnalyse = nullptr, i64 hFichier = 0)
      : m_pAnalyse(pAnalyse), m_hFichier(hFichier) {}
  // The virtual operations in their slot order.
  virtual i64 hGetJetonFichier() const { return m_hFichier; }
  virtual CVJDANALYSE* pclGetAnalyse() const { return m_pAnalyse; }
  // The physical indexes of its items.
  virtual const std::vector<i16>* _pclGetTabRubriquesIndexFullText() const { return &m_tabRubriques; }
  virtual ~CVJDInfoIndexFullText() = default;
  virtual const std::vector<i16>* pclGetTabRubriquesIndexFullText() const {
    return _pclGetTabRubriquesIndexFullText();
  }
  virtual const wchar_t* pszGetNomIndexFullText() const { return pszGetNom(); }
  virtual u32 dwGetIdentifiant() const { return m_dwIdentifiant; }
  virtual const std::vector<stVJDFiltreFullText>* pclGetFiltres() const { return &m_tabFiltres; }
  virtual u32 dwGetVersion() const { return m_dwVersion; }
  virtual int nGetNbFiltres() const { return static_cast<int>(m_tabFiltres.size()); }
  // Filter i's type, option word and text (0, 0 and null past the filters).
  virtual u32 eGetTypeFiltre(int i) const { return bFiltre(i) ? m_tabFiltres[static_cast<std::size_t>(i)].eType : 0; }
  virtual u32 dwGetInfoFiltre(int i) const { return bFiltre(i) ? m_tabFiltres[static_cast<std::size_t>(i)].dwInfo : 0; }
  virtual const wchar_t* pszGetInfoFiltre(int i) const {
    return bFiltre(i) ? m_tabFiltres[static_cast<std::size_t>(i)].sInfo.pszGet() : nullptr;
  }

  // The table the copy belongs to (the look-up binds an unbound copy).
  void SetFichier(CVJDANALYSE* pAnalyse, i64 hFichier) {
    m_pAnalyse = pAnalyse;
    m_hFichier = hFichier;
  }
  void Init(const stVJDIndexFullText& st);
  const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  const std::vector<i16>& tabGetRubriques() const { return m_tabRubriques; }
  const std::vector<stVJDFiltreFullText>& tabGetFiltres() const { return m_tabFiltres; }
  bool bRempli() const { return m_bRempli; }
  void SetRempli(bool b) { m_bRempli = b; }

 private:
  bool bFiltre(int i) const { return i >= 0 && static_cast<std::size_t>(i) < m_tabFiltres.size(); }

  CVJDANALYSE* m_pAnalyse;
  i64 m_hFichier;
  std::wstring m_sNom;
  u32 m_dwIdentifiant = 0, m_dwVersion = 0;
  std::vector<i16> m_tabRubriques;
  std::vector<stVJDFiltreFullText> m_tabFiltres;
  bool m_bRempli = false;
};

// A marked section: the u32 length of the bytes that follow, then the bytes.
// The end lies inside the content, or the read is a short read.
u64 VJD_xOuvreSection(CVJBufferMutex* pBuffer);
// The u32 length reserved at the cursor; its offset.
unsigned VJD_DebutSection(CVJBuffer* pBuffer);
void VJD_FinSection(CVJBuffer* pBuffer, unsigned nOffset);

}  // namespace vj
