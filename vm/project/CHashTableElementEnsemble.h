// CHashTableElementEnsemble: the two name tables of a set, by standard
// logical name (exact comparison) and by physical name (ignoring case),
// under one recursive mutex that is the set's lock.
//
// Inserting never looks for an equal key: a later element with the same key
// hides the earlier one from lookups until it goes. Each table holds one
// reference on every element it lists. Entry order (for walks) is the order
// of insertion into the logical table.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CInfoElementEnsemble;

class CHashTableElementEnsemble {
 public:
  CHashTableElementEnsemble() = default;
  CHashTableElementEnsemble(const CHashTableElementEnsemble&) = delete;
  CHashTableElementEnsemble& operator=(const CHashTableElementEnsemble&) = delete;
  ~CHashTableElementEnsemble() { Vide(); }

  // Under the standard logical name and, when not empty, the physical name.
  void Ajoute(CInfoElementEnsemble* pcl);
  // Removes the element of that standard name from both tables; returns it
  // with the logical table's reference (the caller's now), or null.
  CInfoElementEnsemble* pclEnleve(const wchar_t* pszStandard);
  void Supprime(const wchar_t* pszStandard);
  void Renomme(const wchar_t* pszStandard, const wchar_t* pszNouveauLogique, const wchar_t* pszNouveauPhysique);
  // Moves the physical entry of the element found by that logical name.
  void ChangeNomPhysique(const wchar_t* pszLogique, const wchar_t* pszNouveauPhysique);
  // The same for that very element (nothing when this table does not list
  // it): the one to use for an element met in a walk, since a name shared by
  // two elements finds only the newer one.
  void ChangeNomPhysique(CInfoElementEnsemble* pcl, const wchar_t* pszNouveauPhysique);
  // The most recent element of that name when it passes bits 2, 4 and 32 of
  // the search flags; null otherwise.
  CInfoElementEnsemble* pclRechercheElementParNomLogique(const wchar_t* pszNom, int nFlags) const;
  CInfoElementEnsemble* pclRechercheElementParNomPhysique(const wchar_t* pszNom, int nFlags) const;
  // Appends new copies of the elements that pass bits 2, 4 and 32; the caller
  // owns them.
  void GetTabInfoElementEnsemble(std::vector<CInfoElementEnsemble*>* pTab, int nFlags) const;
  // The elements in entry order, each with one reference the caller gives back.
  std::vector<CInfoElementEnsemble*> tabCopieOrdre() const;
  int nNbElement() const;
  bool bEstVide() const { return nNbElement() == 0; }
  void Vide();

  // Bits 2, 4 and 32 of the search flags.
  static bool s_bFiltreNom(const CInfoElementEnsemble* pcl, int nFlags);

  std::recursive_mutex& clMutex() const { return m_mutex; }

 private:
  static std::wstring __sClePhysique(const wchar_t* psz);
  void __EnlevePhysique(CInfoElementEnsemble* pcl);
  void __ChangeNomPhysique(CInfoElementEnsemble* pcl, const wchar_t* pszNouveauPhysique);

  mutable std::recursive_mutex m_mutex;
  std::vector<CInfoElementEnsemble*> m_tabOrdre;
  std::unordered_map<std::wstring, std::vector<CInfoElementEnsemble*>> m_mapLogique;   // last = found
  std::unordered_map<std::wstring, std::vector<CInfoElementEnsemble*>> m_mapPhysique;
};

}  // namespace vj
