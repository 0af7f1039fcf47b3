// The records of what an analysis installs on a database server, and the
// reference-counted objects a look-up fills from them. Strings are in the
// mode of the format version, code page 1252; every record begins with a
// version byte (written 1).
//   library (a stored query or a collection of procedures): i64, u32
//     version, name, u32 L and L opaque bytes, u32 count and the elements.
//   element: u8 version, u64 connection, u64 identifier, u32 type (5 stored
//     query, 7 collection), u32 version, name.
//   trigger: u64, u32 version, u32 type (1 before), procedure name (kept to
//     255 characters), trigger name (kept to 70), u32 count and the numbers
//     of the database functions that fire it.
#pragma once

#include <vector>

#include "db/analysis/CVJBufferMutex.h"

namespace vj {

class CVJDANALYSE;

struct stVJDVJElement {
  u64 hConnexion = 0;
  u64 qwIdent = 0;
  u32 dwType = 0;
  u32 dwVersion = 0;
  CTString sNom;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
};

struct stVJDLibrary {
  i64 qwIdent = 0;
  u32 dwVersion = 0;
  CTString sNom;
  std::vector<u8> clBuffer;
  std::vector<stVJDVJElement> tabElements;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
};

struct stVJDTrigger {
  static constexpr int kTAILLE_PROCEDURE = 256;
  static constexpr int kTAILLE_NOM = 71;
  u64 qwIdentifiant = 0;
  u32 dwVersion = 0;
  u32 eType = 0;
  std::vector<u32> tabFonctions;
  wchar_t szProcedure[kTAILLE_PROCEDURE] = {};
  wchar_t szNom[kTAILLE_NOM] = {};

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
};

// A record of the analysis handed out counted, over the record's fields.
// Used by the thread that obtained it: the count is not synchronised.
template <class ST>
class CVJDInfoCompte {
 public:
  explicit CVJDInfoCompte(CVJDANALYSE* p) : m_pAnalyse(p) {}
  virtual ~CVJDInfoCompte() = default;
  CVJDInfoCompte(const CVJDInfoCompte&) = delete;
  CVJDInfoCompte& operator=(const CVJDInfoCompte&) = delete;
  virtual void AddRef() { ++m_nRef; }
  // Destroys the object when the count falls to zero or below.
  virtual void Release() {
    if (--m_nRef <= 0) delete this;
  }

  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  ST& stGet() { return m_st; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }
  i32 nGetRef() const { return m_nRef; }

 protected:
  ST m_st;

 private:
  CVJDANALYSE* m_pAnalyse;
  u8 m_bRempli = 0;
  i32 m_nRef = 0;
};

class CVJDInfoLibrary : public CVJDInfoCompte<stVJDLibrary> {
 public:
  using CVJDInfoCompte::CVJDInfoCompte;
  virtual const wchar_t* pszGetNom() const { return m_st.sNom.pszGet(); }
  virtual u32 dwGetVersion() const { return m_st.dwVersion; }
  virtual i64 qwGetIdent() const { return m_st.qwIdent; }
  virtual u16 wGetNbElement() const { return static_cast<u16>(m_st.tabElements.size()); }
  virtual const std::vector<u8>* pclGetBuffer() const { return &m_st.clBuffer; }
  // Element i, below wGetNbElement().
  virtual const wchar_t* pszGetNom(u32 i) const { return m_st.tabElements[i].sNom.pszGet(); }
  virtual u32 dwGetType(u32 i) const { return m_st.tabElements[i].dwType; }
  virtual u32 dwGetVersion(u32 i) const { return m_st.tabElements[i].dwVersion; }
  virtual u64 qwGetIdent(u32 i) const { return m_st.tabElements[i].qwIdent; }
  virtual u64 hGetConnexion(u32 i) const { return m_st.tabElements[i].hConnexion; }
};

class CVJDInfoTrigger : public CVJDInfoCompte<stVJDTrigger> {
 public:
  using CVJDInfoCompte::CVJDInfoCompte;
  virtual u64 qwGetIdentifiant() const { return m_st.qwIdentifiant; }
  virtual u32 dwGetVersion() const { return m_st.dwVersion; }
  virtual u32 eTriggerType() const { return m_st.eType; }
  virtual const wchar_t* pszGetNom() const { return m_st.szNom; }
  virtual const wchar_t* pszGetProcedure() const { return m_st.szProcedure; }
  virtual const std::vector<u32>* pclGetTabFonctionH() const { return &m_st.tabFonctions; }
};

}  // namespace vj
