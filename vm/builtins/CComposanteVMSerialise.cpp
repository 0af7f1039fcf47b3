// Serialise and Deserialise (the format chosen by the options word, one
// serialiser of that format for the call, the walk, a failure turned into
// the component's error) and the JSON built-ins VariantVersJSON and
// JSONVersVariant (the JSON content component's generator and parser,
// walked by the visitors of VisiteursJSON.h).
#include "include/IContenuJSON.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/VisiteursJSON.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetAny.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/CSerialiseJSON.h"
#include "vm/serialise/CSerialiseXML.h"

namespace vj {

namespace {

// Bits of the options word.
constexpr int kFORMAT = 0xFF00;
constexpr int kFORMAT_BINAIRE = 0x100;
constexpr int kFORMAT_XML = 0x200;
constexpr int kFORMAT_JSON = 0x400;
constexpr int kOPTION_NOMS_1252 = 0x10000;
constexpr int kOPTION_COMPATIBLE_16 = 0x20000;
constexpr int kOPTION_TOLERANT = 0x40000;
constexpr int kOPTION_LECTURE = 0x40000000;
constexpr unsigned int kERREUR_SERIALISATION = 2601;

void Erreur(CXError* pclErreur, const wchar_t* pszDebug) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_SERIALISATION);
  pclErreur->AddDebugMessageNoFormat(pszDebug);
}

}  // namespace

namespace serialise_integre {

// A walk failed: the walk's own error stays; without one the machine's is
// raised as the component's; without either, 2601 "Erreur interne".
void Echec(CComposanteVM& clComposante, CVM* pclVM, CXError* pclErreur) {
  if (pclErreur == nullptr || pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) return;
  CXError* pclErreurVM = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  if (pclErreurVM == nullptr || pclErreurVM->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    Erreur(pclErreur, L"Erreur interne");
    return;
  }
  clComposante.RaiseError(pclErreurVM);
}

}  // namespace serialise_integre

void CComposanteVM::Serialise(const CSLevel* pclValeur, CGeneriqueObjet* pclDestination, int nOptions,
                              const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  bool b = false;
  switch (nOptions & kFORMAT) {
    case kFORMAT_JSON: {
      CSerialiseJSON cl(nOptions, pclVM, pclErreur);
      b = cl.bInit(pclErreur) && cl.bSerialise(pclValeur, pclDestination);
      break;
    }
    case kFORMAT_XML: {
      CSerialiseXML cl(nOptions, pszNom, pclVM, pclErreur);
      if ((nOptions & kOPTION_NOMS_1252) != 0) cl.SetEncodageNomUTF8(false);
      cl.InitGeneration();
      b = cl.bSerialise(pclValeur, pclDestination);
      break;
    }
    case kFORMAT_BINAIRE: {
      CSerialiseBIN cl(nOptions, pclVM, pclErreur);
      if ((nOptions & kOPTION_COMPATIBLE_16) != 0) {
        if (pclVM == nullptr || !pclVM->vbCompatibleAlgo16()) {
          Erreur(pclErreur, L"Format compatible 16 non disponible");
          return;
        }
        cl.SetCompatible16(true);
      }
      b = cl.bSerialise(pclValeur, pclDestination);
      break;
    }
    default:
      Erreur(pclErreur, L"Parametre incorrect");
      return;
  }
  if (!b) serialise_integre::Echec(*this, pclVM, pclErreur);
}

i32 CComposanteVM::Deserialise(const CSLevel* pclValeur, CGeneriqueObjet* pclSource, int nOptions) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  const int nLecture = nOptions | kOPTION_LECTURE;
  bool b = false;
  switch (nOptions & kFORMAT) {
    case kFORMAT_JSON: {
      CSerialiseJSON cl(nLecture, pclVM, pclErreur);
      b = cl.bDeserialise(pclValeur, pclSource);
      break;
    }
    case kFORMAT_XML: {
      CSerialiseXML cl(nLecture, nullptr, pclVM, pclErreur);
      if ((nOptions & kOPTION_NOMS_1252) != 0) cl.SetEncodageNomUTF8(false);
      if ((nOptions & kOPTION_TOLERANT) != 0) cl.SetStrict(false);
      b = cl.bDeserialise(pclValeur, pclSource);
      break;
    }
    case kFORMAT_BINAIRE: {
      CSerialiseBIN cl(nLecture, pclVM, pclErreur);
      b = cl.CSerialise::bDeserialise(pclValeur, pclSource);
      break;
    }
    default:
      Erreur(pclErreur, L"Parametre incorrect");
      return 0;
  }
  if (b) return 1;
  serialise_integre::Echec(*this, pclVM, pclErreur);
  return 0;
}

CXYString<char> CComposanteVM::VariantVersJSON(const CAny& clValeur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CXYString<char> sResultat;
  IContenuJSON* piContenu = CSerialiseJSON::s_piGetContenuJSON(pclErreur);
  if (piContenu == nullptr) return sResultat;
  IGenerateurJSON* piGenerateur = piContenu->vpiCreeGenerateur(pclErreur);
  if (piGenerateur == nullptr) {
    piContenu->vRelease();
    return sResultat;
  }
  CSerialiseAnyJSON clVisiteur(pclVM, pclErreur, piGenerateur);
  const int e = CObjetAny::s_eParcourt(clValeur, clVisiteur);
  if (e != CVisiteurAny::ARRETE && e != CVisiteurAny::ECHEC) sResultat = piGenerateur->sGetDocument();
  piContenu->vRelease();
  piGenerateur->vRelease();
  return sResultat;
}

CAny CComposanteVM::JSONVersVariant(const char* pszTexte) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CAny clResultat;
  IContenuJSON* piContenu = CSerialiseJSON::s_piGetContenuJSON(pclErreur);
  if (piContenu == nullptr) return clResultat;
  IElementJSON* piRacine = piContenu->vpiAnalyse(pszTexte != nullptr ? pszTexte : "", pclErreur);
  if (piRacine == nullptr) {
    piContenu->vRelease();
    return clResultat;
  }
  CDeserialiseAnyJSON clVisiteur(&clResultat, pclVM, pclErreur);
  piRacine->veAccepte(clVisiteur);
  piContenu->vRelease();
  piRacine->vRelease();
  return clResultat;
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

const STMethodeIntegree gtabSerialise[] = {
    {"Serialise",
     [](CAppelIntegre& cl) {
       cl.clComposante().Serialise(cl.pclNiveau(0), static_cast<CGeneriqueObjet*>(cl.pPointeur(1)), cl.nEntier(2),
                                   cl.nNbArgument() > 3 ? cl.pszTexte(3) : nullptr);
     }},
    {"Deserialise",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().Deserialise(cl.pclNiveau(0), static_cast<CGeneriqueObjet*>(cl.pPointeur(1)),
                                                  cl.nEntier(2)));
     }},
    {"VariantVersJSON",
     [](CAppelIntegre& cl) {
       const CAny* pcl = cl.pclAny(0);
       cl.clResultat().SetChaineA(cl.clComposante().VariantVersJSON(pcl != nullptr ? *pcl : CAny()), 19);
     }},
    {"JSONVersVariant",
     [](CAppelIntegre& cl) {
       cl.clResultat().clSetAny() = cl.clComposante().JSONVersVariant(static_cast<const char*>(cl.pPointeur(0)));
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesSerialise() { return gtabSerialise; }

}  // namespace vj
