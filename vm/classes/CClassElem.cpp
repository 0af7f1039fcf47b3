/*
 * Fills and frees the records that describe a class's elements and bases. Names are stored in two
 * forms at construction, a property's access is worked out from its two accessor bytes, and a base
 * entry holds a reference on its class from constructor to destructor.
 */
#include "vm/classes/CClassElem.h"

#include <algorithm>

#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLCommunClass.h"

namespace vj {

CClassElem::CClassElem(CKLCommunClass* pclProprietaireElement, const CNomStandard& clNomElement, u8 nAccesElement,
                       eTYPEELEMENTPOO eGenreElement)
    : pclProprietaire(pclProprietaireElement), eGenre(eGenreElement), nAcces(nAccesElement) {
  ModifieNom(clNomElement);
}

void CClassElem::ModifieNom(const CNomStandard& clNomElement) {
  clNom.Set(clNomElement.pszGetNom());
  const wchar_t* psz = clNomElement.pszGetNomStandard();
  if (psz != nullptr) {
    clNomStandard.Set(psz);
  } else {
    // No standard form was supplied, so it is built from the declared name.
    clNomStandard.SetStandard(clNomElement.pszGetNom());
  }
}

void CInfoMethode::SetTableauSyntaxe(CTableauSyntaxeMultiple& tab) {
  if (pclTabSyntaxe == nullptr) pclTabSyntaxe = std::make_unique<CTableauSyntaxeMultiple>();
  pclTabSyntaxe->tabEntree = std::move(tab.tabEntree);
  // A moved-from vector has unspecified contents; clearing it guarantees the caller's table is
  // empty.
  tab.tabEntree.clear();
}

u8 CInfoProprieteBase::s_nAccesElement(u8 nLecture, u8 nEcriture) noexcept {
  // The smaller bit is the wider visibility: read 0x02 and write 0x48 give min(0x02, 0x08) = 0x02,
  // then 0x40 is added, making 0x42. The read-only bits 0x01 and 0x10 are dropped.
  const u8 nVisibilite = std::min<u8>(nLecture & accespoo::kMASQUE_VISIBILITE, nEcriture & accespoo::kMASQUE_VISIBILITE);
  return static_cast<u8>(nVisibilite | ((nLecture | nEcriture) & 0xC0));
}

CInfoBase::CInfoBase(CKLCommunClass* pclBase, u8 nAccesHeritage, u32 nOffsetBase, u32 nOffsetSectionBase)
    : pclClasse(pclBase), nOffset(nOffsetBase), nOffsetSection(nOffsetSectionBase), nAcces(nAccesHeritage) {
  if (pclClasse != nullptr) pclClasse->AddRef();
}

CInfoBase::~CInfoBase() {
  if (pclClasse != nullptr) pclClasse->Release();
}

const wchar_t* CInfoBase::vpszGetNomLangue(eLANGUE eLangue) const {
  return pclClasse != nullptr ? pclClasse->vpszGetNomLangue(eLangue) : L"";
}


// ---- Serialisation names -----------------------------------------------------------------

namespace {

constexpr auto kATTRIBUT_NOM_SERIALISATION = IAttributExtension::ETypeAttribut{26};
constexpr int kTYPE_CHAINE = 16;

}  // namespace

const wchar_t* pszNomSerialisation(const CListeAttributCommun& clAttributs, const CTString& clNom) {
  const CAttributCommun* pcl = clAttributs.pclCherche(kATTRIBUT_NOM_SERIALISATION);
  // Only the low byte of the value type counts: 0x110 & 0xFF is 16 and passes.
  if (pcl != nullptr && (pcl->vnGetTypeValeur() & 0xFF) == kTYPE_CHAINE) return pcl->vpszGetValeur();
  return clNom.pszGet();
}

// The pointer is still null when no serialisation asked for the names, and delete then does
// nothing.
CInfoMembre::~CInfoMembre() { delete m_pclInfoSerialisation.load(std::memory_order_acquire); }

const wchar_t* CInfoMembre::pszGetNomSerialisation() const { return pszNomSerialisation(clAttributs, clNom); }

}  // namespace vj
