// The records of views and of enumerations or combinations, and the objects
// a look-up fills from them. Each record lies in a marked section (a reader
// skips what a later writer added) and every string is zero-terminated UTF-8
// whatever the format version.
//   view (version byte, written 3): i64, u64 features, name, u32 flags (bit
//     0 materialised), two GUID texts, SQL text, u32 generation, a nested
//     section of a u32 count and the members; from 2 an i64 connection, from
//     3 a u32 carried.
//   member (version byte, written 2; below 2 nothing): name, i16, i16 key
//     kind, u16 type, i16, i16, i16 size, u8 integer and u8 decimal digits,
//     u8 composite flag and, when set, the component record.
//   enumeration (version byte, written 1): i64, u32, name, GUID text, u32, a
//     nested section of a u32 count and the options.
//   option (version byte, written 1): name, u64, a text, the dynamic value in
//     its serialised form.
#pragma once

#include <vector>

#include "db/analysis/CVJBufferMutex.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "util/any/CAny.h"
#include "util/containers/CTemplateHashTable.h"

namespace vj {

struct stVJDInfoRubriqueVue {
  CTString sNom;
  i16 n2 = 0;
  i16 eTypeCle = 0;
  u32 eType = 0;
  i16 n5 = 0, n6 = 0;
  i16 nTaille = 0;
  u8 byEntiers = 0, byDecimales = 0;
  u8 bComposite = 0;
  stVJDCOMPOSANTE stComposante;

  void Read(CVJBufferMutex* pBuffer);
  void Write(CVJBuffer* pBuffer) const;
  void Reset();
  void Init(const stVJDInfoRubriqueVue& st);
};

struct stVJDInfoVue {
  static constexpr int kTAILLE_GUID = 33;
  i64 hJeton = 0;
  u64 qwFeatures = 0;
  CTString sNom;
  u32 dwFlags = 0;
  wchar_t szGUID[kTAILLE_GUID] = {};
  wchar_t szGUID2[kTAILLE_GUID] = {};
  CTString sSQL;
  std::vector<stVJDInfoRubriqueVue> tabRubriques;
  u32 nGeneration = 1;
  i64 hConnexion = 0;
  u32 dw12 = 0;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer) const;
  void Reset();
  bool bMaterialisee() const { return (dwFlags & 1) != 0; }
};

struct stVJDInfoOptionEnumCombi {
  CTString sNom;
  u64 qwIdent = 0;
  CTString sTexte;
  CAny clValeur;

  void Read(CVJBufferMutex* pBuffer);
  void Write(CVJBuffer* pBuffer) const;
  void Reset();
  void Init(const stVJDInfoOptionEnumCombi& st);
};

struct stVJDInfoEnumCombi {
  i64 hJeton = 0;
  u32 dw3 = 0;
  CTString sNom;
  wchar_t szGUID[stVJDInfoVue::kTAILLE_GUID] = {};
  std::vector<stVJDInfoOptionEnumCombi> tabOptions;
  u32 dw6 = 1;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer) const;
  void Reset();
};

class CVJDInfoRubriqueVue {
 public:
  CVJDInfoRubriqueVue() = default;
  virtual ~CVJDInfoRubriqueVue() = default;
  stVJDInfoRubriqueVue& stGet() { return m_st; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }

 private:
  u8 m_bRempli = 0;
  stVJDInfoRubriqueVue m_st;
};

class CVJDInfoVue {
 public:
  CVJDInfoVue() { m_st.Reset(); }
  virtual ~CVJDInfoVue() = default;
  CVJDInfoVue(const CVJDInfoVue&) = delete;
  CVJDInfoVue& operator=(const CVJDInfoVue&) = delete;
  // Member i into pcl; false outside 0 ... count - 1.
  bool bGetInfoRubrique(long i, CVJDInfoRubriqueVue* pcl);
  // The member of that name (case and accents aside; of two, the later);
  // with no target, whether it exists.
  bool bGetInfoRubrique(const wchar_t* pszNom, CVJDInfoRubriqueVue* pcl);

  stVJDInfoVue& stGet() { return m_st; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }
  // Empties the name table, to be built again from the record.
  void VideTables() { m_clNoms.__Init(0, true); }

 private:
  u8 m_bRempli = 0;
  stVJDInfoVue m_st;
  // Made at the first look-up by name: most views are asked whether they
  // exist, their code or their flags, never a member by name.
  CTemplateHashTableNomLogique<const wchar_t*, long> m_clNoms{0};
};

class CVJDInfoOptionEnumCombi {
 public:
  CVJDInfoOptionEnumCombi() = default;
  virtual ~CVJDInfoOptionEnumCombi() = default;
  stVJDInfoOptionEnumCombi& stGet() { return m_st; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }

 private:
  u8 m_bRempli = 0;
  stVJDInfoOptionEnumCombi m_st;
};

class CVJDInfoEnumCombi {
 public:
  CVJDInfoEnumCombi() { m_st.Reset(); }
  virtual ~CVJDInfoEnumCombi() = default;
  CVJDInfoEnumCombi(const CVJDInfoEnumCombi&) = delete;
  CVJDInfoEnumCombi& operator=(const CVJDInfoEnumCombi&) = delete;
  bool bGetInfoOption(int i, CVJDInfoOptionEnumCombi* pcl);
  bool bGetInfoOption(const wchar_t* pszNom, CVJDInfoOptionEnumCombi* pcl);
  bool bGetInfoOptionParIdentifiant(u64 qw, CVJDInfoOptionEnumCombi* pcl);

  stVJDInfoEnumCombi& stGet() { return m_st; }
  bool bRempli() const { return m_bRempli != 0; }
  void SetRempli(bool b) { m_bRempli = b ? 1 : 0; }
  void VideTables() {
    m_clNoms.__Init(7, true);
    m_clIdents.__Init(7, true);
  }

 private:
  void __InitHashOption();
  bool __bCopie(bool bTrouve, long i, CVJDInfoOptionEnumCombi* pcl);
  u8 m_bRempli = 0;
  stVJDInfoEnumCombi m_st;
  CTemplateHashTableNomLogique<const wchar_t*, long> m_clNoms{7};
  CTemplateHashTableKeyQWORD<long> m_clIdents{7};
};

}  // namespace vj
