// COptimisationPlanifiee: an optimisation of data files that a server runs
// on a schedule, and CParametreFichier, one file of it: its name, its
// password (given to the server, never read back by the language) and its
// options. The language indexes an optimisation's files through its
// collection (pclGetCollectionFichiers): positions from 0, one past the end
// adds an empty file, and only file parameters may be added.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/CPlanification.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/crypto/EffaceSecret.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCryptHomeMade;

class CParametreFichier final : public CObjetAdministration<CParametreFichier> {
 public:
  std::wstring sNom;
  std::wstring sMotDePasse;
  int nOption = 0;

  // The password is cleared before its string is freed, here and when a
  // copy replaces it: a freed block would keep it in clear.
  ~CParametreFichier() override { EffaceMotDePasse(); }

  void CopieObjet(CCtxInfo*, CXError*, const CParametreFichier& cl) {
    sNom = cl.sNom;
    if (&cl != this) {
      EffaceMotDePasse();
      sMotDePasse = cl.sMotDePasse;
    }
    nOption = cl.nOption;
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CParametreFichier()); }

  // Its server form: the name as a simple string, u32 n and the n bytes of
  // the password (UTF-8 for a peer with function 106, else Windows-1252,
  // no terminator) scrambled under the file-list key, u32 the options.
  void Serialize(const IFoncSupported* piPair, CVJBuffer* pcl, CCryptHomeMade& clCle) const;
  // False, the parameter untouched, when the bytes at the cursor are none.
  bool Deserialize(const IFoncSupported* piPair, CVJBuffer* pcl, CCryptHomeMade& clCle);
  // Passes over one parameter; false when the bytes at the cursor are none.
  static bool SeekDeserialize(const IFoncSupported* piPair, CVJBuffer* pcl);

 private:
  void EffaceMotDePasse() noexcept { EffaceSecret(sMotDePasse.data(), sMotDePasse.size() * sizeof(wchar_t)); }
};

class COptimisationPlanifiee final : public CObjetAdministration<COptimisationPlanifiee> {
 public:
  // The files as a collection of the language; its references are the
  // optimisation's.
  class CCollectionFichiers final : public IObjetBase, public IObjetCollectionModifiable {
   public:
    explicit CCollectionFichiers(COptimisationPlanifiee* pcl) : m_pcl(pcl) {}
    int vAddRef() override { return static_cast<int>(m_pcl->dwAddRef()); }
    int vRelease() override { return static_cast<int>(m_pcl->dwRelease()); }
    IObjetBase* vpiGetObjetBase() override {
      vAddRef();
      return static_cast<IObjetBase*>(this);
    }
    IObjetCollection* vpiGetIObjetCollection() override {
      vAddRef();
      return static_cast<IObjetCollection*>(this);
    }
    int vnGetNbElementCollection() override { return static_cast<int>(m_pcl->tabFichier.size()); }
    IObjetBase* vpiGetElementCollection(int n) override {
      if (n < 0 || n >= vnGetNbElementCollection()) return nullptr;
      return m_pcl->tabFichier[static_cast<std::size_t>(n)]->vpiGetObjetBase();
    }
    IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() override {
      vAddRef();
      return this;
    }
    unsigned int veAjouteElementCollectionVide(int* pn) override {
      CParametreFichier* pcl = CParametreFichier::s_pclCreeObjet(nullptr, nullptr);
      if (pcl == nullptr) return kVE_ECHEC;
      return __eAjoute(pcl, pn);
    }
    // The element itself is held (a reference), when it is a file parameter.
    unsigned int veAjouteElementCollection(IObjetBase* pi, int* pn) override {
      IObjetComposante* piC = pi != nullptr ? pi->vpiGetIObjetComposante() : nullptr;
      auto* pcl = dynamic_cast<CParametreFichier*>(piC);
      if (pcl == nullptr) {
        if (piC != nullptr) piC->vRelease();
        return kVE_ECHEC;
      }
      return __eAjoute(pcl, pn);
    }
    // The element is held (a reference) at the position given, those from
    // it on moving one place up; a position past the end appends.
    unsigned int veInsereElementCollection(int n, IObjetBase* pi) override {
      IObjetComposante* piC = pi != nullptr ? pi->vpiGetIObjetComposante() : nullptr;
      auto* pcl = dynamic_cast<CParametreFichier*>(piC);
      if (pcl == nullptr || n < 0) {
        if (piC != nullptr) piC->vRelease();
        return kVE_ECHEC;
      }
      auto& tab = m_pcl->tabFichier;
      tab.insert(tab.begin() + std::min<std::size_t>(static_cast<std::size_t>(n), tab.size()), pcl);
      return kVE_FAIT;
    }
    unsigned int veSupprimeElementCollection(int n) override {
      if (n < 0 || n >= vnGetNbElementCollection()) return kVE_ECHEC;
      m_pcl->tabFichier[static_cast<std::size_t>(n)]->dwRelease();
      m_pcl->tabFichier.erase(m_pcl->tabFichier.begin() + n);
      return kVE_FAIT;
    }
    unsigned int veSupprimeToutElementCollection() override {
      m_pcl->__LibereFichiers();
      return kVE_FAIT;
    }

   private:
    // Takes the reference the element comes with.
    unsigned int __eAjoute(CParametreFichier* pcl, int* pn) {
      m_pcl->tabFichier.push_back(pcl);
      if (pn != nullptr) *pn = vnGetNbElementCollection() - 1;
      return kVE_FAIT;
    }
    COptimisationPlanifiee* m_pcl;
  };

  ~COptimisationPlanifiee() override { __LibereFichiers(); }
  // The collection with one reference on the optimisation.
  CCollectionFichiers* pclGetCollectionFichiers() {
    dwAddRef();
    return &m_clFichiers;
  }
  u32 nIdentifiant = 0;  // given by the server; 0 for a new one
  std::wstring sUser;
  bool bActif = true;
  int nNumberExecution = 0;
  std::wstring sDescription;
  // The files, one reference each.
  std::vector<CParametreFichier*> tabFichier;

  // The schedule, made at the first request, with one more reference.
  CPlanification* GetObjetPlanification(CCtxInfo* pclCtx, CXError* pclErreur) {
    return m_clPlanification.pclGet(pclCtx, pclErreur);
  }
  bool bUseLocalTime() const { return m_clPlanification.bUseLocalTime(); }
  const CPlanificationALaDemande& clGetPlanification() const { return m_clPlanification; }

  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const COptimisationPlanifiee& cl) {
    nIdentifiant = cl.nIdentifiant;
    sUser = cl.sUser;
    bActif = cl.bActif;
    nNumberExecution = cl.nNumberExecution;
    sDescription = cl.sDescription;
    m_clPlanification.Copie(pclCtx, pclErreur, cl.m_clPlanification);
    std::vector<CParametreFichier*> tab;
    for (const CParametreFichier* pclSource : cl.tabFichier) {
      CParametreFichier* pcl = CParametreFichier::s_pclCreeObjet(pclCtx, pclErreur);
      if (pcl == nullptr) break;
      pcl->CopieObjet(pclCtx, pclErreur, *pclSource);
      tab.push_back(pcl);
    }
    tab.swap(tabFichier);
    for (CParametreFichier* pcl : tab) pcl->dwRelease();
  }
  // The schedule the optimisation holds, made at the first request (it
  // keeps the reference).
  CPlanification* pclGetPlanification() { return m_clPlanification.pclFaite(); }

  static constexpr u8 kMARQUE_CS = 40;
  static constexpr int kFONC_ACTIF = 36;
  static constexpr int kFONC_EXECUTIONS = 39;
  // Its server form: u8 marker 40, u32 number, the user as a simple
  // string, the schedule's form (made with its defaults when missing), u8
  // whether it is on (a peer with function 36 only), u32 number of runs and
  // the description (a peer with function 39 only), then the file list: u32
  // n and the n file parameters, their passwords scrambled under the
  // engine's file-list key (QBGetCleListeFichiers). True: memory aside,
  // nothing fails.
  bool bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions);
  // From the number on (the caller read the marker); the files read replace
  // the optimisation's. False, the optimisation untouched, when the bytes at
  // the cursor are none.
  bool bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions, void* pContexte);
  // The files of a stored block, with a scrambler the caller keyed: u8
  // version; versions 0 and 1 one file list in the 8-bit form (level 105),
  // later versions that list then the same in the Unicode form (level 133),
  // which is the one kept. False, the files untouched, when damaged.
  bool DeserialiseFileSystemTable(const void* p, unsigned int n, CCryptHomeMade& clCle);

  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
    nIdentifiant = 0;
    sUser.clear();
    bActif = true;
    nNumberExecution = 0;
    sDescription.clear();
    m_clPlanification.RAZ(pclCtx, pclErreur);
    __LibereFichiers();
  }

 private:
  // A file list read aside (one reference each); false when damaged.
  static bool __DeserialiseFile(const IFoncSupported* piPair, CVJBuffer* pcl, CCryptHomeMade& clCle,
                                std::vector<CParametreFichier*>* ptab);
  static bool __SeekDeserialiseFile(const IFoncSupported* piPair, CVJBuffer* pcl);
  void __RemplaceFichiers(std::vector<CParametreFichier*>&& tab) {
    tab.swap(tabFichier);
    for (CParametreFichier* pcl : tab) pcl->dwRelease();
  }
  void __LibereFichiers() {
    std::vector<CParametreFichier*> tab;
    tab.swap(tabFichier);
    for (CParametreFichier* pcl : tab) pcl->dwRelease();
  }

  CPlanificationALaDemande m_clPlanification;
  CCollectionFichiers m_clFichiers{this};
};

}  // namespace vj
