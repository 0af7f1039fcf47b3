// A project description for the engine's tests: it answers the automatic
// creation of data files as set (m_bCreationAuto) and every other setting
// with its empty or false value.
#pragma once

#include <cstdint>
#include <vector>

#include "include/IInfoProjet.h"

namespace vj::test {

// The object belongs to the test, which may build it on the stack, since nothing here counts
// references or deletes it. Answers depend on no argument: names, indexes and identifiers are
// ignored. Strings come back empty but not null, whereas the buffers, platforms and other objects
// come back as null pointers, so the calling code has to test those before using them.
class CFakeInfoProjet final : public IInfoProjet {
 public:
  explicit CFakeInfoProjet(bool bCreationAuto) : m_bCreationAuto(bCreationAuto) {}

  // Public and read afresh at each query, so a test can switch the answer after the engine has
  // received the object.
  bool m_bCreationAuto;

  // A constant that never reaches 0: releasing leaves the object usable, and code that released
  // until 0 would loop forever.
  std::uint32_t dwRelease() override { return 1; }
  int vnGetVersion() override { return 32; }
  bool vbEncodeHTMLUTF8() override { return false; }
  bool vbGetHCreationAutoActive() override { return m_bCreationAuto; }
  const CSimpleBuffer* vpclGetBufferAnimationChamp_OBSOLETE() override { return nullptr; }
  const CSimpleBuffer* vpclGetBufferMenuFAA(int) override { return nullptr; }
  IPlateforme* vpiGetPlateformeCourante() override { return nullptr; }
  bool vbAppliquerAmbianceSurMessageBox() override { return false; }
  IPlateforme* vpiGetPlateforme(std::uint64_t) override { return nullptr; }
  const wchar_t* vpszGetPalette() override { return L""; }
  bool vbAppliquerGabaritSurApercu() override { return false; }
  bool vbIsFenetrePRN(const wchar_t*) override { return false; }
  bool vbChangementLangueImmediat() override { return false; }
  bool vbAppliquerGabaritSurTKX() override { return false; }
  bool vbIsFenetreTKX(const wchar_t*) override { return false; }
  // Returns a reference to a member, as do the language table and the user description below; a
  // local value would dangle once the call returned. The reference is good for as long as this
  // object lives.
  const CPolitiqueConfidentialiteBase& rstGetPolitiqueConfidentialite_OBSOLETE() override { return m_stPolitique; }
  // Nothing fills this table, so a caller iterating over it makes no pass, and reading its first
  // element would be out of range.
  const std::vector<std::uint32_t>& vclGetTabLangue() override { return m_tabLangues; }
  // Value-initialization yields the zero value of eLANGUE, whether or not an enumerator carries
  // it.
  eLANGUE veGetLangue() override { return eLANGUE{}; }
  bool vbLangueAutomatique() override { return false; }
  bool vbModeTKXCompatible() override { return false; }
  bool vbCacheImageAKP() override { return false; }
  const wchar_t* vpszGetPageIndexVersion18() override { return L""; }
  // Returns false without touching either output string, so whatever the caller had in them stays
  // there.
  bool vbGetCheminFichierGenerationHTML(const wchar_t*, CTStringPL*, CTStringPL*) override { return false; }
  const STTessaroUtilisateur& vrstGetTessaroUtilisateurConst() override { return m_stUtilisateur; }
  bool vbMaintenirVJSessionOuverte() override { return false; }
  bool vbGetModeCompat18Accueil() override { return false; }
  int veGetExtensionPagesStatiques() override { return 0; }
  const wchar_t* vpszGetExtHTML() override { return L""; }
  bool vbInterditModificationDynamiqueIHM() override { return false; }
  IInfoComposant* vpiGetInfoComposant(const wchar_t*) override { return nullptr; }
  bool vbGetAssistanceAutoQBActive() override { return false; }
  const wchar_t* vpszGetIdGoogleMapsAPI() override { return L""; }
  const CSimpleBuffer* vpclGetBufferAnimationChamp(int) override { return nullptr; }
  int vnGetIdConfiguration() override { return 0; }
  void* vpiGetGestionPolicePerso() override { return nullptr; }
  int veGetThemeSystemeAndroid() override { return 0; }
  IInfoSaaS* vpiGetInfoSaaS() override { return nullptr; }
  bool vbNationAutomatique() override { return false; }
  int veGetFlagEditionAExec() override { return 0; }
  bool vbGetUniteMultiplateforme() override { return false; }

 private:
  CPolitiqueConfidentialiteBase m_stPolitique;
  std::vector<std::uint32_t> m_tabLangues;
  STTessaroUtilisateur m_stUtilisateur;
};

}  // namespace vj::test
