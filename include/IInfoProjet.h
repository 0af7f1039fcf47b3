// IInfoProjet: the settings of the running project that components read
// (languages, user-rights settings, platforms, display and web options).
// Called by slot: the order below is fixed. Reference counted: a holder
// gives its reference back with dwRelease. Texts point into the
// description and live as long as it.
#pragma once

#include <cstdint>
#include <vector>

#include "include/eLANGUE.h"
#include "include/STTessaroUtilisateur.h"
#include "util/strings/CTString.h"

namespace vj {

class CSimpleBuffer;
class CTStringPL;
class IInfoComposant;
class IInfoSaaS;
class IPlateforme;

// The privacy policy's part that components read.
struct CPolitiqueConfidentialiteBase {
  std::uint32_t nGenre = 0;
  CTString sTexte;
};

class IInfoProjet {
 public:
  virtual ~IInfoProjet() = default;                                   // 0, 1
  virtual std::uint32_t dwRelease() = 0;                              // 2
  virtual int vnGetVersion() = 0;                                     // 3: 32
  virtual bool vbEncodeHTMLUTF8() = 0;
  virtual bool vbGetHCreationAutoActive() = 0;
  virtual const CSimpleBuffer* vpclGetBufferAnimationChamp_OBSOLETE() = 0;
  virtual const CSimpleBuffer* vpclGetBufferMenuFAA(int nProduit) = 0;
  virtual IPlateforme* vpiGetPlateformeCourante() = 0;                // with one reference
  virtual bool vbAppliquerAmbianceSurMessageBox() = 0;
  virtual IPlateforme* vpiGetPlateforme(std::uint64_t qwId) = 0;      // with one reference
  virtual const wchar_t* vpszGetPalette() = 0;
  virtual bool vbAppliquerGabaritSurApercu() = 0;
  virtual bool vbIsFenetrePRN(const wchar_t* pszNom) = 0;
  virtual bool vbChangementLangueImmediat() = 0;
  virtual bool vbAppliquerGabaritSurTKX() = 0;
  virtual bool vbIsFenetreTKX(const wchar_t* pszNom) = 0;
  virtual const CPolitiqueConfidentialiteBase& rstGetPolitiqueConfidentialite_OBSOLETE() = 0;
  virtual const std::vector<std::uint32_t>& vclGetTabLangue() = 0;
  virtual eLANGUE veGetLangue() = 0;
  virtual bool vbLangueAutomatique() = 0;
  virtual bool vbModeTKXCompatible() = 0;
  virtual bool vbCacheImageAKP() = 0;
  virtual const wchar_t* vpszGetPageIndexVersion18() = 0;
  virtual bool vbGetCheminFichierGenerationHTML(const wchar_t* pszNom, CTStringPL* pclChemin,
                                                CTStringPL* pclNomCourt) = 0;
  virtual const STTessaroUtilisateur& vrstGetTessaroUtilisateurConst() = 0;  // 25
  virtual bool vbMaintenirVJSessionOuverte() = 0;
  virtual bool vbGetModeCompat18Accueil() = 0;
  virtual int veGetExtensionPagesStatiques() = 0;
  virtual const wchar_t* vpszGetExtHTML() = 0;
  virtual bool vbInterditModificationDynamiqueIHM() = 0;              // 30
  virtual IInfoComposant* vpiGetInfoComposant(const wchar_t* pszNom) = 0;  // with one reference
  virtual bool vbGetAssistanceAutoQBActive() = 0;
  virtual const wchar_t* vpszGetIdGoogleMapsAPI() = 0;
  virtual const CSimpleBuffer* vpclGetBufferAnimationChamp(int nProduit) = 0;
  virtual int vnGetIdConfiguration() = 0;                             // 35
  virtual void* vpiGetGestionPolicePerso() = 0;
  virtual int veGetThemeSystemeAndroid() = 0;
  virtual IInfoSaaS* vpiGetInfoSaaS() = 0;
  virtual bool vbNationAutomatique() = 0;
  virtual int veGetFlagEditionAExec() = 0;                            // 40
  virtual bool vbGetUniteMultiplateforme() = 0;
};

}  // namespace vj
