// The records of what lies between tables, and the objects a look-up fills
// from them: links (stVJDINFOLIAISON, CVJDInfoLiaison), connections
// (stVJDINFOCONNEXION, CVJDInfoConnexion) and groups (stVJDGROUPE,
// CVJDInfoGroupe). Strings are in the mode of the format version, code page
// 1252.
//   link, after a version byte from format 1550 (written 1): i64 link, source
//     table name and i64, linked table name and i64, source item name and
//     i64, linked item name and i64, four i16 cardinalities (source min and
//     max, linked min and max; -1 many), link name, u32 constraint.
//   connection, after a version byte from format 1550 (written 3): i64, five
//     strings (description, user, password, database, provider); from record
//     version 2 extended information and four u32 (connection and command
//     time-outs, type, driver); from 3 the name ("Cnx%d" of the low 32 bits
//     when absent).
//   group, after a version byte always present (written 2): i64, name, u32
//     count and tables; from 2 child groups, an i64 carried (0x7FFFFFFF when
//     absent) and further tables.
#pragma once

#include <vector>

#include "db/analysis/CVJBufferMutex.h"

namespace vj {

class CVJDANALYSE;

struct stVJDINFOLIAISON {
  i64 hJeton = 0, hJetonFicSource = 0, hJetonFicRelie = 0, hJetonRubSource = 0, hJetonRubRelie = 0;
  CTString sFicSource, sFicRelie, sRubSource, sRubRelie, sNom;
  u32 nContrainte = 0;
  i16 nCardMinSource = 0, nCardMaxSource = 0, nCardMinRelie = 0, nCardMaxRelie = 0;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  // The identifier at the record's start.
  static i64 s_ReadJeton(CVJBufferMutex* pBuffer, u16 wVersion);
};

struct stVJDINFOCONNEXION {
  i64 hJeton = 0;
  CTString sDescription, sUserName, sPassword, sDataBase, sProvider, sExtendedInfo, sNom;
  u32 nConnectionTimeout = 0xFFFFFFFFu, nCommandTimeout = 0xFFFFFFFFu, nNumDLL = 0xFFFFFFFFu, eType = 1;

  stVJDINFOCONNEXION() = default;
  stVJDINFOCONNEXION(const stVJDINFOCONNEXION&) = default;
  stVJDINFOCONNEXION& operator=(const stVJDINFOCONNEXION&) = default;
  // The password is cleared before its block is given back.
  ~stVJDINFOCONNEXION() { EffacePassword(); }

  // Clears the password's characters where they lie (the text stays empty).
  void EffacePassword() noexcept;
  // Clears the former password first: an enumeration reads each connection
  // into the same record.
  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
};

struct stVJDGROUPE {
  std::vector<i64> tabFichiers, tabFils, tabAutres;
  i64 hJeton = 0;
  i64 llValeur = 0x7FFFFFFF;
  CTString sNom;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
};

class CVJDInfoLiaison {
 public:
  explicit CVJDInfoLiaison(CVJDANALYSE* p) : m_pAnalyse(p) {}
  virtual ~CVJDInfoLiaison() = default;
  virtual i64 hGetJeton() const { return m_st.hJeton; }
  virtual const wchar_t* pszGetNom() const { return m_st.sNom.pszGet(); }
  virtual const wchar_t* pszGetFicSource() const { return m_st.sFicSource.pszGet(); }
  virtual i64 hGetJetonFicSource() const { return m_st.hJetonFicSource; }
  virtual const wchar_t* pszGetFicRelie() const { return m_st.sFicRelie.pszGet(); }
  virtual i64 hGetJetonFicRelie() const { return m_st.hJetonFicRelie; }
  virtual const wchar_t* pszGetRubSource() const { return m_st.sRubSource.pszGet(); }
  virtual i64 hGetJetonRubSource() const { return m_st.hJetonRubSource; }
  virtual const wchar_t* pszGetRubRelie() const { return m_st.sRubRelie.pszGet(); }
  virtual i64 hGetJetonRubRelie() const { return m_st.hJetonRubRelie; }
  // (0, 1) 0, (1, 1) 1, (0, -1) 2, (1, -1) 3, else 4.
  virtual int eGetCardSource() const;
  // (0, 1) 0, (1, 1) 1, else 4.
  virtual int eGetCardRelie() const;
  virtual int eGetCardMinSource() const { return m_st.nCardMinSource; }
  virtual int eGetCardMaxSource() const { return m_st.nCardMaxSource; }
  virtual int eGetCardMinRelie() const { return m_st.nCardMinRelie; }
  virtual int eGetCardMaxRelie() const { return m_st.nCardMaxRelie; }
  virtual u32 nGetContrainte() const { return m_st.nContrainte; }

  static int s_eCardSource(int nMin, int nMax);
  static int s_eCardRelie(int nMin, int nMax);
  stVJDINFOLIAISON& stGet() { return m_st; }
  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }

 private:
  CVJDANALYSE* m_pAnalyse;
  u8 m_bRempli = 0;
  stVJDINFOLIAISON m_st;
};

class CVJDInfoConnexion {
 public:
  explicit CVJDInfoConnexion(CVJDANALYSE* p) : m_pAnalyse(p) {}
  virtual ~CVJDInfoConnexion() = default;
  virtual i64 hGetJetonCnx() const { return m_st.hJeton; }
  virtual const wchar_t* pszGetDescription() const { return m_st.sDescription.pszGet(); }
  virtual const wchar_t* pszGetUserName() const { return m_st.sUserName.pszGet(); }
  // As the analysis stores it: never put into an error text or a log.
  virtual const wchar_t* pszGetPassword() const { return m_st.sPassword.pszGet(); }
  virtual const wchar_t* pszGetProvider() const { return m_st.sProvider.pszGet(); }
  virtual const wchar_t* pszGetDataBase() const { return m_st.sDataBase.pszGet(); }
  virtual const wchar_t* pszGetExtendedInfo() const { return m_st.sExtendedInfo.pszGet(); }
  virtual u32 nGetConnectionTimeout() const { return m_st.nConnectionTimeout; }
  virtual u32 nGetCommandTimeout() const { return m_st.nCommandTimeout; }
  virtual u32 eGetType() const { return m_st.eType; }
  virtual u32 nGetNumDLL() const { return m_st.nNumDLL; }
  virtual const wchar_t* pszGetNom() const { return m_st.sNom.pszGet(); }

  stVJDINFOCONNEXION& stGet() { return m_st; }
  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }

 private:
  CVJDANALYSE* m_pAnalyse;
  stVJDINFOCONNEXION m_st;
  u8 m_bRempli = 0;
};

class CVJDInfoGroupe {
 public:
  explicit CVJDInfoGroupe(CVJDANALYSE* p) : m_pAnalyse(p) {}
  virtual ~CVJDInfoGroupe() = default;
  virtual int nGetNbGroupeFils() const { return static_cast<int>(m_st.tabFils.size()); }

  stVJDGROUPE& stGet() { return m_st; }
  CVJDANALYSE* pGetAnalyse() const { return m_pAnalyse; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }

 private:
  CVJDANALYSE* m_pAnalyse;
  stVJDGROUPE m_st;
  u8 m_bRempli = 0;
};

}  // namespace vj
