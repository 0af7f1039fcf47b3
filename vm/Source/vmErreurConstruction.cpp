// The error builders of the machine (CVM.h, "Error builders") and the
// shapes that need no machine (ConstruitErreur.h): the translation of the
// conversion matrix's and the operators' result codes into user errors, and
// the errors of forbidden operations, properties and dimensions, unknown
// members and internal errors. They only fill errors; raising them is the
// caller's work.
#include <cstdarg>
#include <cstring>
#include <cwchar>

#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "include/IQBContextExtended.h"
#include "util/strings/CTString.h"
#include "util/values/CKLMemoImage.h"
#include "vm/context/CContexteQB.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/NomType.h"

namespace vj {

// The message texts of the errors and warnings built here, and the property names, are looked up
// through this module description. The result codes enter by s_nTraiteErreurConversion, which
// gives a code back, or by bRemplitErreur, which gives success or failure; the latter hands
// operand errors on to the two OperationInterdite overloads.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Result codes of the conversion matrix and the operators.
constexpr int kRESULTAT_ECHEC = 100;           // from here on, failures
constexpr int kRESULTAT_MEMOIRE = 100;
// Only bRemplitErreur has a case for this code. In s_nTraiteErreurConversion it falls into the
// default and comes back as 104.
constexpr int kRESULTAT_DIVISION = 101;
constexpr int kRESULTAT_IMPOSSIBLE = 104;
constexpr int kRESULTAT_DATE = 110;
constexpr int kRESULTAT_HEURE = 111;
constexpr int kRESULTAT_MEMO = 114;
constexpr int kRESULTAT_DUREE = 115;
// The image memo's type word (its value is a CKLMemoImage pointer).
constexpr unsigned int kTYPE_MEMO_IMAGE = 30;

// Code locations of these builders.
constexpr EUEL kLIEU_MATRICE = static_cast<EUEL>(69);
// Both locations go with the same invalid conversion error: 69 when it comes from
// s_nTraiteErreurConversion, 154 when it comes from bRemplitErreur.
constexpr EUEL kLIEU_OPERATEUR = static_cast<EUEL>(154);

// The names of the machine's properties are its messages 1042 + n.
constexpr unsigned int kMESSAGE_NOM_PROPRIETE = 1042;

// The warnings of the matrix's notices 1 to 5.
constexpr unsigned int kWARNING_CONVERSION[] = {ERR_VM_ANOMALIE_CONVERSION, ERR_VM_TRONCATURE,
                                                ERR_VM_ANOMALIE_1173, ERR_VM_ANOMALIE_1174,
                                                ERR_VM_ANOMALIE_OPERATION};

int nTypeSansNull(const CTypeCommun* pcl) { return pcl != nullptr ? pcl->wGetTypeMasque() : 0; }

CTString clNomType(const CTypeCommun& clType, const void* pValeur) {
  CTString cl;
  RemplitNomTypeKL(&cl, clType, pValeur, LANGUE_AUCUNE, NCAU_AUCUN);
  return cl;
}

// Property 3 gives message 1045. When no message loads, the number itself becomes the name, so the
// error still tells which property was meant.
CTString clNomPropriete(int nPropriete) {
  CTString cl;
  // The sign is tested before the cast: -1 would wrap round in unsigned arithmetic to message
  // 1041, which lies outside the names.
  if (nPropriete < 0 ||
      !DLLRES_bLoadString(&gstMyModuleInfo0, kMESSAGE_NOM_PROPRIETE + static_cast<unsigned int>(nPropriete), &cl)) {
    wchar_t sz[16];
    std::swprintf(sz, 16, L"%d", nPropriete);
    cl.Set(sz);
  }
  return cl;
}

void AjouteLieu(CXError* pclErreur, EUEL eLieu) { pclErreur->AddDebugMessagePrintf(L"UEL = %d", static_cast<int>(eLieu)); }

}  // namespace

// A null memo leaves the error as it was. Otherwise the error is copied from the memo's data
// source context.
void CVM::s_RecupereErreurQBMemo(CKLMemoImage* pclMemo, CXError* pclErreur) {
  if (pclMemo == nullptr) return;
  CExecContexteQB::s_CopieErreur(static_cast<IQBContextExtended*>(pclMemo->pGetContexteQB()), pclErreur);
}

// Below 100 the code comes back unchanged and pclErreur is not touched. From 100 on the code is a
// failure, and the returned value may differ from the one received, so callers should go by the
// returned one.
int CVM::s_nTraiteErreurConversion(int nResultat, const void* pValeur, const CTypeCommun& clSource,
                                   const CTypeCommun& clCible, CVM* pclVM, CXError* pclErreur) {
  if (nResultat < kRESULTAT_ECHEC) {
    // The notice number less one indexes the warning table: 2 takes entry 1, the truncation. The
    // range test keeps 0, negative codes and 6 to 99 out of the table; these pass in silence, as
    // does any notice without a machine or with the anomaly warnings off.
    if (nResultat >= 1 && nResultat <= 5 && pclVM != nullptr && pclVM->AppelMacro_bWarningAnomalie()) {
      CXError clWarning(&gstMyModuleInfo0, kWARNING_CONVERSION[nResultat - 1]);
      pclVM->SignaleWarningExecutionCodeCourant(&clWarning);
    }
    return nResultat;
  }
  switch (nResultat) {
    case kRESULTAT_MEMOIRE:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
      return nResultat;
    case kRESULTAT_DATE:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DATE_INVALIDE, L"");
      return nResultat;
    case kRESULTAT_HEURE:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_HEURE_INVALIDE);
      return nResultat;
    case kRESULTAT_DUREE:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DUREE_INVALIDE);
      return nResultat;
    case kRESULTAT_MEMO:
      // The memo could not be read: the reason is its data source's.
      if (pValeur != nullptr && clSource.wGetTypeMasque() == kTYPE_MEMO_IMAGE) {
        // pValeur is the address of a slot that holds the memo pointer, not the memo itself.
        // Copying the bytes out asks nothing of the slot's alignment. A null pointer in the slot
        // is handled by s_RecupereErreurQBMemo.
        CKLMemoImage* pclMemo = nullptr;
        std::memcpy(&pclMemo, pValeur, sizeof pclMemo);
        s_RecupereErreurQBMemo(pclMemo, pclErreur);
      }
      // With no value, or a source of another type, 114 is returned and the error stays unfilled.
      return nResultat;
    // Codes without a case of their own are folded into one answer: 101 or 120 comes back as 104,
    // with an error naming the source and target types.
    default: {
      const CConversionInvalide cl(clSource, clCible);
      cl.RemplitErreur(pclErreur, kLIEU_MATRICE);
      return kRESULTAT_IMPOSSIBLE;
    }
  }
}

// The return value tells success, not the state of the error: codes 1 and 2 fill pclErreur and
// still return true. With a null pclErreur the answer is the same and nothing is built.
bool CVM::bRemplitErreur(CXError* pclErreur, const wchar_t* pszOperation, int nResultat, const CTypeCommun* pclType1,
                         void* pValeur1, const CTypeCommun* pclType2, void* pValeur2) {
  if (nResultat < kRESULTAT_ECHEC) {
    // Only notices 1 and 2 leave a message here; 3 to 5, which s_nTraiteErreurConversion can turn
    // into warnings, are accepted without one.
    if (pclErreur != nullptr && nResultat == 1) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ANOMALIE_CONVERSION);
    if (pclErreur != nullptr && nResultat == 2) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRONCATURE);
    return true;
  }
  if (pclErreur == nullptr) return false;
  switch (nResultat) {
    case kRESULTAT_MEMOIRE:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
      return false;
    case kRESULTAT_DIVISION:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIVISION_ZERO);
      if (pclType1 != nullptr) pclErreur->AddDebugMessagePrintf(L"Type operande 1 = %d", nTypeSansNull(pclType1));
      if (pclType2 != nullptr) pclErreur->AddDebugMessagePrintf(L"Type operande 2 = %d", nTypeSansNull(pclType2));
      return false;
    case kRESULTAT_DATE:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DATE_INVALIDE, L"");
      return false;
    case kRESULTAT_HEURE:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_HEURE_INVALIDE);
      return false;
    case kRESULTAT_DUREE:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DUREE_INVALIDE);
      return false;
    default:
      break;
  }
  // Code 104 with two types but no operation name is read as a failed conversion from the first
  // type to the second. With a name, the same code is reported below as a forbidden operation.
  if (nResultat == kRESULTAT_IMPOSSIBLE && pszOperation == nullptr && pclType1 != nullptr && pclType2 != nullptr) {
    CConversionInvalide(*pclType1, *pclType2).RemplitErreur(pclErreur, kLIEU_OPERATEUR);
    return false;
  }
  // The second type decides the wording: absent, the operation is unary; present, binary. Code 104
  // with "+" and two types gives the binary message, then three debug lines: the code and both
  // type numbers.
  if (pszOperation != nullptr && pclType1 != nullptr) {
    if (pclType2 == nullptr) {
      OperationInterdite(pclErreur, pszOperation, *pclType1, pValeur1);
      pclErreur->AddDebugMessagePrintf(L"Erreur  = %d", nResultat);
      pclErreur->AddDebugMessagePrintf(L"Type operande = %d", nTypeSansNull(pclType1));
    } else {
      OperationInterdite(pclErreur, pszOperation, *pclType1, pValeur1, *pclType2, pValeur2);
      pclErreur->AddDebugMessagePrintf(L"Erreur  = %d", nResultat);
      pclErreur->AddDebugMessagePrintf(L"Type operande 1 = %d", nTypeSansNull(pclType1));
      pclErreur->AddDebugMessagePrintf(L"Type operande 2 = %d", nTypeSansNull(pclType2));
    }
  } else {
    // Without a name or a first type no operand can be described, so a general message is used and
    // the result code is not recorded.
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION);
  }
  return false;
}

void CVM::OperationInterdite(CXError* pclErreur, const wchar_t* pszOperation, const CTypeCommun& clType,
                             const void* pValeur) {
  if (pclErreur == nullptr) return;
  // A null operation name becomes an empty text for the message's string argument. The type name
  // is a temporary that lives until the end of this statement, so its text is valid throughout the
  // call.
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_UNAIRE, pszOperation != nullptr ? pszOperation : L"",
                          clNomType(clType, pValeur).pszGet());
}

void CVM::OperationInterdite(CXError* pclErreur, const wchar_t* pszOperation, const CTypeCommun& clType1,
                             const void* pValeur1, const CTypeCommun& clType2, const void* pValeur2) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_INTERDITE, pszOperation != nullptr ? pszOperation : L"",
                          clNomType(clType1, pValeur1).pszGet(), clNomType(clType2, pValeur2).pszGet());
}

void CVM::ProprieteInterdite(CXError* pclErreur, int nPropriete, const CTypeCommun& clType) {
  s_ProprieteInterdite(pclErreur, nPropriete, clType);
}

// Needs no machine; the member versions end up here. The type is named without a value, so
// clNomType receives null.
void CVM::s_ProprieteInterdite(CXError* pclErreur, int nPropriete, const CTypeCommun& clType) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_INTERDITE, clNomPropriete(nPropriete).pszGet(),
                          clNomType(clType, nullptr).pszGet());
}

// Wraps a bare type word in a temporary type so that both forms share one path.
void CVM::ProprieteInterdite(CXError* pclErreur, int nPropriete, u16 wType) {
  ProprieteInterdite(pclErreur, nPropriete, CTypeCommun(wType));
}

void CVM::ValeurPropriete(CXError* pclErreur, int nPropriete, int nValeur1, int nValeur2, int nValeur3) {
  s_ValeurPropriete(pclErreur, nPropriete, nValeur1, nValeur2, nValeur3);
}

// pclNom must not be null: it is written without a test, unlike the error pointers of the
// neighbouring builders.
void CVM::s_RemplitNomPropriete(CTString* pclNom, int nPropriete) { *pclNom = clNomPropriete(nPropriete); }

void CVM::s_ValeurPropriete(CXError* pclErreur, int nPropriete, int nValeur1, int nValeur2, int nValeur3) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_PROPRIETE, clNomPropriete(nPropriete).pszGet(), nValeur1,
                          nValeur2, nValeur3);
}

void CVM::DimensionInterditeVariable(CXError* pclErreur, const wchar_t* pszNom, const CTypeCommun* pclType) {
  if (pclErreur == nullptr) return;
  // The precise message needs both a non-empty name and a type. If either is lacking, the message
  // without arguments is used.
  if (pszNom != nullptr && pszNom[0] != L'\0' && pclType != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIMENSION_INTERDITE, pszNom, clNomType(*pclType, nullptr).pszGet());
  } else {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  }
}

namespace ConstruitErreur {

void ChampInconnuOuInaccessible(CXError* pclErreur, int eResultat, const wchar_t* pszNom) {
  // An error already reported is left alone, since filling it again would replace the more exact
  // reason.
  if (pclErreur == nullptr || eResultat == kCHAMP_DEJA_SIGNALE) return;
  if (eResultat == kCHAMP_INACCESSIBLE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INACCESSIBLE);
    pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_MEMBRE_INACCESSIBLE);
    return;
  }
  // Any result other than the two tested above counts as an unknown member.
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, pszNom != nullptr ? pszNom : L"");
}

void Interne(CXError* pclErreur, EUEL eLieu, unsigned int nMessage) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  // Zero means no detail message; the internal error and its location are still recorded.
  if (nMessage != 0) pclErreur->AddUserMessage(&gstMyModuleInfo0, nMessage);
  AjouteLieu(pclErreur, eLieu);
}

// The arguments after nMessage must match the format of that message. Unlike in Interne, a zero
// nMessage is not filtered out here.
void InterneMessage(CXError* pclErreur, EUEL eLieu, unsigned int nMessage, ...) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  va_list args;
  va_start(args, nMessage);
  pclErreur->AddUserMessageList(&gstMyModuleInfo0, nMessage, args);
  va_end(args);
  AjouteLieu(pclErreur, eLieu);
}

// The detail is formatted here and goes in as a debug message, whereas the numbered forms add a
// user message. A null format leaves just the internal error and its location.
void Interne(CXError* pclErreur, EUEL eLieu, const wchar_t* pszFormat, ...) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  if (pszFormat != nullptr) {
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vswprintf(sz, sizeof(sz) / sizeof(sz[0]), pszFormat, args);
    va_end(args);
    // A text cut to the buffer is kept as far as it goes.
    if (n < 0) sz[sizeof(sz) / sizeof(sz[0]) - 1] = L'\0';
    // The text is already formatted, so it is added without a second pass: "50%%" has become
    // "50%", and that lone percent sign must not be read as a format again.
    pclErreur->AddDebugMessageNoFormat(sz);
  }
  AjouteLieu(pclErreur, eLieu);
}

}  // namespace ConstruitErreur
}  // namespace vj
