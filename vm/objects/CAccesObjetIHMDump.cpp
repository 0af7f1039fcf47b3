// The debugger dumps of windows, reports and their controls: the object's
// name, its children visited in the component's order, and the values of
// the properties that each control's kind has.
//
// Layout of a window (tag 1) or report (tag 4):
//   u32 tag
//   section
//     section (empty)
//     section { section { name } }          the base part
//     section (empty)
//     for each child dumped:
//       u32 2
//       section { u64 the child, u64 its associated object, the child's dump }
//     u32 0
// Layout of a control:
//   section
//     section (empty)
//     section { section { name } }
//     section (empty)
//     the properties (CVisiteurDumpPropriete.h)
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/components/CCommonProperty.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CVisiteurDumpPropriete.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {

namespace {

constexpr u32 kTAG_FILS = 2;
// The report property never written into a dump.
constexpr int kPROPRIETE_ETAT_EXCLUE = 56;

}  // namespace

// The properties of one control: those its kind has, read from the
// component; a property whose read fails is left out.
class CVisiteurDumpProprieteIHM : public CVisiteurDumpPropriete {
 public:
  CVisiteurDumpProprieteIHM(CAccesObjetIHM* pclObjet, CDumpBuffer& clBuffer)
      : CVisiteurDumpPropriete(pclObjet->eGetFamillePropriete(), clBuffer), m_pclObjet(pclObjet) {}

 protected:
  virtual bool __vbExclue(int) { return false; }
  int __veGetPropriete(CCommonProperty* pclPropriete, CAny& clValeur, CVM* pclVM, CXError& clErreur) override {
    const int nGenre = m_pclObjet->vnGetTypeChamp();
    if (nGenre < 0 || !pclPropriete->vbExisteElement(static_cast<unsigned short>(nGenre))) return 1;
    if (__vbExclue(pclPropriete->nGetPropriete())) return 1;
    return m_pclObjet->_bLitPropriete(pclPropriete->nGetPropriete(), clValeur, pclVM, &clErreur) ? 0 : 1;
  }

 private:
  CAccesObjetIHM* m_pclObjet;
};

class CVisiteurDumpProprieteFenetre final : public CVisiteurDumpProprieteIHM {
 public:
  using CVisiteurDumpProprieteIHM::CVisiteurDumpProprieteIHM;
};

class CVisiteurDumpProprieteEtat final : public CVisiteurDumpProprieteIHM {
 public:
  using CVisiteurDumpProprieteIHM::CVisiteurDumpProprieteIHM;

 protected:
  bool __vbExclue(int nPropriete) override { return nPropriete == kPROPRIETE_ETAT_EXCLUE; }
};

// The children of a window or report, each with its access object's dump.
class CVisiteurDumpObjetIHM final : public IVisiteurObjetAPcode {
 public:
  CVisiteurDumpObjetIHM(CDumpBuffer& clBuffer, bool bEtat) : m_clBuffer(clBuffer), m_bEtat(bEtat) {}
  virtual ~CVisiteurDumpObjetIHM() = default;

  bool vbVisite(IObjetAPCode* piObjet) override {
    if (piObjet == nullptr || piObjet->vpiGetObjetPage() != nullptr) return true;
    const int nGenre = piObjet->vnGetTypeChamp();
    if (m_bEtat ? nGenre == 0 : nGenre == 1) return true;
    const void* pAssocie = piObjet->vpGetObjetAssocie();
    if (pAssocie == nullptr) return true;
    CVM* pclVM = m_clBuffer.pclGetVM();
    CGeneriqueObjet* pcl = pclVM != nullptr ? pclVM->pclCreeObjetGeneriqueFromObjetAPCode(piObjet, nullptr)
                                            : nullptr;
    if (pcl == nullptr) {
      piObjet->vAddRef();
      pcl = CAccesObjetIHM::s_pclCreeObjetSansAddRef(piObjet);
    }
    m_clBuffer << kTAG_FILS;
    const unsigned int nDebut = m_clBuffer.nDebutSection();
    m_clBuffer.SauveDeclarationObjet(piObjet);
    m_clBuffer.SauveUtilisationObjet(pAssocie);
    if (pcl != nullptr) m_nResultat = pcl->veSauveDumpDebogage(m_clBuffer);
    m_clBuffer.FinSection(nDebut);
    if (pcl != nullptr) pcl->vRelease();
    return m_nResultat == 0;
  }
  int nGetResultat() const noexcept { return m_nResultat; }

 private:
  CDumpBuffer& m_clBuffer;
  bool m_bEtat;
  int m_nResultat = 0;
};

int CAccesObjetIHM::veSauveDumpDebogage(CDumpBuffer& clBuffer) {
  const unsigned int nBase = clBuffer.nDebutSection();
  const unsigned int nNom = clBuffer.nDebutSection();
  clBuffer.SetString(m_piObjet != nullptr ? m_piObjet->vpszGetNom() : L"");
  clBuffer.FinSection(nNom);
  clBuffer.FinSection(nBase);
  return 0;
}

int CAccesObjetIHM::_eSauveDumpConteneur(CDumpBuffer& clBuffer, u32 nTag) {
  clBuffer << nTag;
  const unsigned int nDebut = clBuffer.nDebutSection();
  clBuffer.SectionVide();
  int e = CAccesObjetIHM::veSauveDumpDebogage(clBuffer);
  clBuffer.SectionVide();
  if (e == 0 && m_piObjet != nullptr) {
    CVisiteurDumpObjetIHM clVisiteur(clBuffer, m_eFamille == IObjetAPCode::FAMILLE_ETAT);
    m_piObjet->vVisiteFils(&clVisiteur);
    e = clVisiteur.nGetResultat();
  }
  clBuffer << u32{0};
  clBuffer.FinSection(nDebut);
  return e;
}

int CAccesObjetIHM::_eSauveDumpChamp(CDumpBuffer& clBuffer) {
  const unsigned int nDebut = clBuffer.nDebutSection();
  clBuffer.SectionVide();
  const int e = CAccesObjetIHM::veSauveDumpDebogage(clBuffer);
  clBuffer.SectionVide();
  if (m_eFamille == IObjetAPCode::FAMILLE_ETAT) {
    CVisiteurDumpProprieteEtat(this, clBuffer).eSauveDumpDebogagePropriete();
  } else {
    CVisiteurDumpProprieteFenetre(this, clBuffer).eSauveDumpDebogagePropriete();
  }
  clBuffer.FinSection(nDebut);
  return e;
}

}  // namespace vj
