// The indexes of the treatment descriptions of an execution context.
// CCodeIndex owns the descriptions in an array that is kept sorted by
// (object identifier, code identifier) once additions end (the loaders sort
// it); CCodeIndexExec adds the name table: for each name in standard form,
// the chain of the descriptions of that name (CIndexCodeInfo), linked
// through CCodeInfo::m_pclSuivantMemeNom. The code block store is a
// CCodeIndexExec.
//
// Binary searches REQUIRE a sorted array. One thread at a time: the code
// block store takes its locks around changes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeInfo;
class CElementExecution;

class CCodeIndex {
 public:
  static constexpr u32 kID_CODE_TOUS = 0xFFFFFFFF;  // every syntax

  CCodeIndex() = default;
  CCodeIndex(const CCodeIndex&) = delete;
  CCodeIndex& operator=(const CCodeIndex&) = delete;
  virtual ~CCodeIndex();

  // Appends the description (owned from then on), without sorting.
  virtual void vAjouteTraitement(CCodeInfo* pclInfo);
  CCodeInfo* _pclGetTraitement(u64 qwIdObjet, u32 dwIdCode) const;
  CCodeInfo* __pclCreeTraitement(u64 qwIdObjet, u32 dwIdCode, const wchar_t* pszNom, const wchar_t* pszNomParent,
                                 CElementExecution* pclElement);
  // Destroys the description and removes it; with none, removes the last
  // entry that is empty.
  virtual void SupprimeTraitement(CCodeInfo* pclInfo);
  virtual void SupprimeTout();

  int nGetNbTraitement() const { return static_cast<int>(m_tabInfo.size()); }
  CCodeInfo* pclGetInfo(int i) const { return m_tabInfo[static_cast<std::size_t>(i)]; }
  void Trie();

  bool m_bModifie = false;

 protected:
  std::vector<CCodeInfo*> m_tabInfo;
  int m_nMot = -1;
};

// One name's chain of descriptions.
struct CIndexCodeInfo {
  CCodeInfo* m_pclTete = nullptr;
  // Inserts, marking the descriptions that others replace.
  void AjouteTraitement(CCodeInfo* pclInfo);
  // Takes the description out of the chain.
  void RetireTraitement(const CCodeInfo* pclInfo);
};

class CCodeIndexExec : public CCodeIndex {
 public:
  void vAjouteTraitement(CCodeInfo* pclInfo) override;
  // The description also leaves its name's chain.
  void SupprimeTraitement(CCodeInfo* pclInfo) override;
  CCodeInfo* pclCreeTraitement(u64 qwIdObjet, u32 dwIdCode, const wchar_t* pszNom, const wchar_t* pszNomParent,
                               CElementExecution* pclElement);
  CCodeInfo* __pclGetTraitementRapide(u64 qwIdObjet, u32 dwIdCode) const;
  // The same over the first n entries only.
  CCodeInfo* __pclGetTraitementRapideTri(u64 qwIdObjet, u32 dwIdCode, int n) const;
  // With kID_CODE_TOUS: the first syntax of the object, its syntaxes linked.
  CCodeInfo* pclGetInfoTraitementMulti(u64 qwIdObjet, u32 dwIdCode);
  // The first syntax of the treatment the name designates from a context
  // path ("Element" or "Element.Sub"), or null.
  CCodeInfo* pclGetInfoTraitementMulti(const wchar_t* pszNom, const wchar_t* pszChemin);
  // The first description whose parent name is the element's (standard
  // comparison) and whose code identifier is the one given.
  CCodeInfo* __pclGetTraitement(const wchar_t* pszNomElement, u32 dwIdCode) const;
  // Removes the descriptions of a block; false (those removed stay
  // removed) at the first whose treatment runs elsewhere.
  bool bSupprimeTraitement(int nBloc);
  void ChargeProcedure(int nBloc);
  void DechargeProcedure(int nBloc);
  void __VideTableIndex();
  void SupprimeTout() override;

  // The chain of a name (standard form), null when none.
  const CIndexCodeInfo* pclGetChaine(const wchar_t* pszNom) const;

 protected:
  // The first syntax of an object identifier, its run linked.
  CCodeInfo* __pclPremiereSyntaxe(u64 qwIdObjet);
  // Removes the description from its name chain.
  void __RetireDuNom(const CCodeInfo* pclInfo);

 private:
  std::unordered_map<std::wstring, CIndexCodeInfo> m_tabNom;
};

// The standard form of a name (upper case without accents).
std::wstring sNomStandard(const wchar_t* psz);
// Standard comparison of two names: 0 when equal.
int nCompareStandard(const wchar_t* a, const wchar_t* b);

}  // namespace vj
