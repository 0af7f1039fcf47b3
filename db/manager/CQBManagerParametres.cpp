// The engine manager's reading of the execution parameter file.
#include <memory>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/manager/CParametresRZ.h"
#include "db/manager/CQBManager.h"
#include "include/IQBContextExtended.h"
#include "util/crypto/CCryptRC5.h"

namespace vj {

namespace {

// The engine context as the parameter sections drive it: each call goes to
// the context's own operation; the provider of a file comes from the
// connection description its table manager holds for it.
class CContexteRZQB final : public IContexteRZ {
 public:
  explicit CContexteRZQB(IQBContextExtended* pi) : m_pi(pi) {}
  bool bHDecritConnexion(const wchar_t* pszNom, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                         const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszFournisseur, int nAcces,
                         const wchar_t* pszInfoEtendue, int nOptions) override {
    return m_pi->bHDecritConnexion(pszNom, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszFournisseur, nAcces,
                                   pszInfoEtendue, static_cast<unsigned int>(nOptions));
  }
  bool bHOuvreConnexion(const wchar_t* pszNom) override { return m_pi->bHOuvreConnexion(pszNom); }
  bool bHChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion) override {
    return m_pi->bHChangeConnexion(pszFichier, pszConnexion);
  }
  bool bHChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) override {
    return m_pi->bHChangeRep(pszFichier, pszRepertoire);
  }
  bool bHChangeNom(const wchar_t* pszFichier, const wchar_t* pszNomPhysique) override {
    return m_pi->bHChangeNom(pszFichier, pszNomPhysique);
  }
  bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override {
    return m_pi->bHPasse(pszFichier, pszMotDePasse);
  }
  bool bHAnnuleDeclaration(const wchar_t* pszFichier) override { return m_pi->bHAnnuleDeclaration(pszFichier); }
  bool bHDeclareExterne(const wchar_t* pszChemin, const wchar_t* pszFichier, const wchar_t* pszConnexion) override {
    return m_pi->bHDeclareExterne(pszChemin, pszFichier, pszConnexion);
  }
  // The sections give no password for a creation: the file's own (bHPasse) holds.
  bool bHCreationSiInexistant(const wchar_t* pszFichier, int) override {
    return m_pi->bHCreationSiInexistant(pszFichier, nullptr);
  }
  int nGetFournisseur(const wchar_t* pszFichier) override {
    auto* pclContexte = dynamic_cast<CContext*>(m_pi);
    if (pclContexte == nullptr) return -1;
    try {
      const CNAQBConnectionDescription* pcl = pclContexte->pclGetTableManager()->pclGetHChangeConnectionDesc(pszFichier);
      return pcl != nullptr ? pcl->eGetProvider() : -1;
    } catch (const CXError&) {
      return -1;
    }
  }
  CXError* pclGetError() override { return m_pi->pclGetError(); }

 private:
  IQBContextExtended* m_pi;
};

}  // namespace

int CQBManager::eInitQB(IParametreExecution* piParametres, CXError* pclErreur, IQBContextExtended* piContexte,
                        unsigned int nFlags) {
  if (piParametres == nullptr || piContexte == nullptr || !piParametres->bDisponible()) return CParametresRZ::kREUSSI;
  {
    std::lock_guard<std::recursive_mutex> cl(m_mutexServices);
    if (!m_pclChiffreRZ) m_pclChiffreRZ = std::make_shared<CCryptRC5>(12);
    SetChiffreParametres(m_pclChiffreRZ.get());
  }
  CContexteRZQB clContexte(piContexte);
  return CParametresRZ::eInitQB(piParametres, pclErreur, &clContexte, nFlags, m_pclChiffreRZ.get());
}

}  // namespace vj
