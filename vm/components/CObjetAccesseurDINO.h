// CObjetAccesseurDINO: one accessor of one component object as a value
// (a.Elements): it holds the accessor's interface (obtained at
// initialisation through the machine's accessor call) and one language
// reference on the wrapper. Its IObjetBase face (a member counting on the
// object) hands the held interface's view of a kind out when the accessor
// is of that kind (one reference for the caller); standard properties 23
// (count) and 24 (empty) read its container view.
//
// CObjetElementDictionnaireL: one key of a dictionary accessor (kinds 13,
// 20), read-only; CObjetElementDictionnaireLE adds writing (kinds 14, 21).
// Each holds the dictionary interface (one reference) and the key. Every
// dictionary call carries a CCtxInfo of the calling machine.
#pragma once

#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "vm/objects/CGeneriqueAccesDonnee.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"

namespace vj {

class CObjetDINO;
class IObjetDictionnaire;
struct STElementDINO;
using CInfoAccesseurDINO = STElementDINO;

class CObjetAccesseurDINO final : public CObjetAvecProprieteStandard, public CGeneriqueAccesDonnee {
 public:
  static constexpr int kPOOL = recyclage::POOL_ACCESSEUR_DINO;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetAccesseurDINO>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetAccesseurDINO>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetAccesseurDINO>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CObjetAccesseurDINO>::Libere(p, n); }

  static constexpr int kFAMILLE = 12;
  // Standard properties read on an accessor.
  static constexpr int kPROPRIETE_OCCURRENCE = 23;
  static constexpr int kPROPRIETE_VIDE = 24;

  // One language reference taken on the wrapper.
  CObjetAccesseurDINO(CObjetDINO* pclObjet, const CInfoAccesseurDINO* pclAccesseur);
  // Gets the accessor's interface; false (the error filled) when none.
  bool bInitialise(CVM* pclVM, CXError* pclErreur);

  int eGetType() override { return TYPE_ACCESSEUR_DINO; }
  void vRelease() override { CObjetAvecProprieteStandard::vRelease(); }
  unsigned short vwGetFullType(CVM*) override { return 109; }
  // The class name, ".", the accessor name.
  void vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) override;
  int veGetPropType() override { return 2; }
  // Standard property 24: empty; 23: the count; none: itself as type 109.
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  u32 veExtraitValeur() override { return kVE_NON_TRAITE; }
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override {
    vAddRef();
    return this;
  }
  CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) override;
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  IObjetBase* vpiGetIObjetBase(CVM*, CXError*) override {
    vAddRef();
    return &m_clFace;
  }
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;
  int veGetFamille() const { return kFAMILLE; }
  IObjetBase* vpiGetObjetBase() {
    vAddRef();
    return &m_clFace;
  }
  // The accessor's value takes no part in serialisation.
  int veSerialise_USC(CSerialise*, int) override { return static_cast<int>(kVE_NON_TRAITE); }
  int veDeserialise_USC(CSerialise*) override { return static_cast<int>(kVE_NON_TRAITE); }

  CObjetDINO* pclGetObjet() const { return m_pclObjet; }
  const CInfoAccesseurDINO* pclGetAccesseur() const { return m_pclAccesseur; }
  // The held interface (no reference added).
  IObjetBase* piGetInterface() const { return m_piInterface; }
  // The held interface (no reference added) when the accessor's kind
  // belongs to one of the kinds given, else null.
  IObjetBase* piInterfaceSiGenre(std::initializer_list<int> tabGenre) const;

 protected:
  ~CObjetAccesseurDINO() override;

 private:
  // The IObjetBase face: counts on the object, hands out the interfaces.
  class CFace final : public IObjetBase {
   public:
    explicit CFace(CObjetAccesseurDINO* pcl) : m_pcl(pcl) {}
    int vAddRef() override {
      m_pcl->vAddRef();
      return m_pcl->nGetCompteur();
    }
    int vRelease() override {
      m_pcl->vRelease();
      return 0;
    }
    int veGetFamille() override { return kFAMILLE; }
    CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
      m_pcl->vAddRef();
      return m_pcl;
    }
    int vnGetTypeAccesseur() override;
    IObjetEnumerateurSimple* vpiGetIObjetEnumerateurSimple() override;
    IObjetEnumerateurDouble* vpiGetIObjetEnumerateurDouble() override;
    IObjetEnumerateurDoubleID* vpiGetIObjetEnumerateurDoubleID() override;
    IObjetCollection* vpiGetIObjetCollection() override;
    IObjetTableau* vpiGetIObjetTableau() override;
    IObjetSousElement* vpiGetIObjetSousElement() override;
    IObjetAttribut* vpiGetIObjetAttribut() override;
    IObjetExtracteur* vpiGetIObjetExtracteur() override;
    IObjetCollectionCle* vpiGetIObjetCollectionCle() override;
    IObjetTableauCle* vpiGetIObjetTableauCle() override;
    IObjetDictionnaire* vpiGetIObjetDictionnaire() override;

   private:
    CObjetAccesseurDINO* m_pcl;
  };

  CObjetDINO* m_pclObjet;                    // one language reference
  const CInfoAccesseurDINO* m_pclAccesseur;  // not owned
  IObjetBase* m_piInterface = nullptr;       // one reference, from bInitialise
  CFace m_clFace{this};
};

class CObjetElementDictionnaireL : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPOOL = recyclage::POOL_ELEMENT_DICTIONNAIRE_L;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetElementDictionnaireL>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetElementDictionnaireL>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetElementDictionnaireL>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CObjetElementDictionnaireL>::Libere(p, n); }

  // Standard properties of a dictionary element: present, empty.
  static constexpr int kPROPRIETE_EXISTE = 43;
  static constexpr int kPROPRIETE_VIDE = 24;

  // One reference taken on the interface; the key empty.
  CObjetElementDictionnaireL(const CInfoAccesseurDINO* pclAccesseur, IObjetDictionnaire* piDictionnaire);
  CAny& clGetCle() { return m_clCle; }

  int eGetType() override { return TYPE_ELEMENT_DICTIONNAIRE; }
  // The accessor's element type without bit 0x100.
  unsigned short vwGetFullType(CVM* pclVM) override;
  int veGetPropType() override { return 2; }
  // The key's value, or (43) whether the key exists, or (24) whether not.
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

 protected:
  ~CObjetElementDictionnaireL() override;

  const CInfoAccesseurDINO* m_pclAccesseur;  // not owned
  IObjetDictionnaire* m_piDictionnaire;      // one reference
  CAny m_clCle;
};

class CObjetElementDictionnaireLE final : public CObjetElementDictionnaireL {
 public:
  static constexpr int kPOOL = recyclage::POOL_ELEMENT_DICTIONNAIRE_LE;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetElementDictionnaireLE>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetElementDictionnaireLE>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetElementDictionnaireLE>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept {
    TRecyclage<CObjetElementDictionnaireLE>::Libere(p, n);
  }

  using CObjetElementDictionnaireL::CObjetElementDictionnaireL;
  // With no standard property the slot's value (object or value) is stored
  // under the key.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

 protected:
  ~CObjetElementDictionnaireLE() override = default;
};

}  // namespace vj
