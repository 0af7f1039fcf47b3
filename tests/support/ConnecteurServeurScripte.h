// CConnecteurServeurScripte: the server connector of the engine's tests. It
// links each server source (the description's source text) to one scripted
// channel (CCanalServeurScripte), made on first use and shared by every
// connection to that source, counts the links opened and given back, and
// refuses to link while told to (error 72333 naming the source), as an
// unreachable server would.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "db/connection/CConnecteurServeur.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/module/ErreursQB.h"
#include "tests/support/CanalServeurScripte.h"

namespace vj::test {

class CConnecteurServeurScripte final : public CConnecteurServeur {
 public:
  CQBClient* vxpclConnecte(const CNAQBConnectionDescription* pclDescription) override {
    const std::wstring sSource = pclDescription->pszGetConnectionDataBase();
    m_sDernierUtilisateur = pclDescription->pszGetConnectionUserName();
    if (m_bRefuse) xThrowError(99, 1, 72333u, sSource.c_str());
    ++m_nConnexions;
    std::unique_ptr<CCanalServeurScripte>& pcl = m_mapCanaux[sSource];
    if (pcl == nullptr) pcl = std::make_unique<CCanalServeurScripte>();
    pcl->m_bOuvert = true;
    return pcl.get();
  }
  void vDeconnecte(CQBClient* /*pclClient*/) override { ++m_nDeconnexions; }
  // A server reached by its address: the channel of that address as a
  // source, its peer the address.
  CQBClient* vxpclConnecteAdresse(const wchar_t* pszAdresse) override {
    if (m_bRefuse) xThrowError(99, 2, 72333u, pszAdresse);
    ++m_nConnexions;
    std::unique_ptr<CCanalServeurScripte>& pcl = m_mapCanaux[pszAdresse];
    if (pcl == nullptr) pcl = std::make_unique<CCanalServeurScripte>();
    pcl->m_bOuvert = true;
    pcl->m_sPair = pszAdresse;
    return pcl.get();
  }
  // The channel of a source (null before its first link).
  CCanalServeurScripte* pclCanal(const std::wstring& sSource) {
    const auto it = m_mapCanaux.find(sSource);
    return it != m_mapCanaux.end() ? it->second.get() : nullptr;
  }

  bool m_bRefuse = false;
  int m_nConnexions = 0;
  int m_nDeconnexions = 0;
  std::wstring m_sDernierUtilisateur;  // of the last link asked

 private:
  std::map<std::wstring, std::unique_ptr<CCanalServeurScripte>> m_mapCanaux;
};

}  // namespace vj::test
