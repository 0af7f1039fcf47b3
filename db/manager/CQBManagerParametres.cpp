// The engine manager's reading of the execution parameter file.
#include <memory>

#include "db/manager/CParametresRZ.h"
#include "db/manager/CQBManager.h"
#include "include/IQBContextExtended.h"
#include "util/crypto/CCryptRC5.h"

namespace vj {

namespace {

// The engine context as the parameter sections drive it. The password of a
// file goes to the context; describing, opening and changing connections
// and declaring or creating files wait for the connection functions of the
// context, and answer true meanwhile, so that a parameter file stops no
// application from starting.
class CContexteRZQB final : public IContexteRZ {
 public:
  explicit CContexteRZQB(IQBContextExtended* pi) : m_pi(pi) {}
  bool bHDecritConnexion(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                         const wchar_t*, int, const wchar_t*, int) override {
    return true;
  }
  bool bHOuvreConnexion(const wchar_t*) override { return true; }
  bool bHChangeConnexion(const wchar_t*, const wchar_t*) override { return true; }
  bool bHChangeRep(const wchar_t*, const wchar_t*) override { return true; }
  bool bHChangeNom(const wchar_t*, const wchar_t*) override { return true; }
  bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) override {
    return m_pi->bHPasse(pszFichier, pszMotDePasse);
  }
  bool bHAnnuleDeclaration(const wchar_t*) override { return true; }
  bool bHDeclareExterne(const wchar_t*, const wchar_t*, const wchar_t*) override { return true; }
  bool bHCreationSiInexistant(const wchar_t*, int) override { return true; }
  int nGetFournisseur(const wchar_t*) override { return 1; }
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
