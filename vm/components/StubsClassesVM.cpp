/*
 * Adapts the machine's native objects to a table-driven call form: free functions take an untyped
 * object pointer, cast it back to its class and forward to its methods. Their addresses are
 * gathered in property, accessor and constructor arrays, these in one STStubsClasseVM per class,
 * and s_stStubs hands out that record by index. Getters send their value through
 * ms_pfnRetourMethode with a type code, by default to the calling machine's stack. Setters receive
 * an array of pointers to their parameters. The arrays hold no names, so position alone identifies
 * an entry.
 */
#include "vm/components/StubsClassesVM.h"

#include <iterator>
#include <mutex>

#include "include/CCtxInfo.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/objects/CObjetAPI.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetCadre.h"
#include "vm/objects/CObjetCollectionNom.h"
#include "vm/objects/CObjetDefinitionTypeKL.h"
#include "vm/objects/CObjetDescription.h"
#include "vm/objects/CObjetDescriptionTacheParallele.h"
#include "vm/objects/ICDefinitionType.h"
#include "vm/startup/CObjetSignal.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "vm/startup/CParallelTask.h"

namespace vj {

// The one way out for values: getters and the call stub send through this pointer, so assigning
// another function redirects them all at once. A replacement has to handle the type codes used
// below, which are 1, 8, 12, 14, 31, 61, 111, 112 and 121.
CStubsClassesVM::PFN_RetourMethode CStubsClassesVM::ms_pfnRetourMethode = &CStubsClassesVM::s_RetourMachine;

// Without a context or a machine the value is dropped silently, and the getter that sent it still
// answers 0. pValeur points to a local or a parameter of the sender, so it is valid only during
// this call.
void CStubsClassesVM::s_RetourMachine(CCtxInfo* pclCtx, void* pValeur, unsigned int nCode) {
  if (pclCtx == nullptr || pclCtx->piGetVM() == nullptr) return;
  // The value goes onto the calling machine's stack.
  static_cast<CVM*>(pclCtx->piGetVM())->RetourFonctionComposante(0, pValeur, nCode);
}

namespace {

// Sends the address of its own by-value copy. The receiver sees only a void*, so nCode must
// describe the layout of T: here 8 goes with 32-bit integers and 12 with double. Nothing checks
// that the two agree.
template <class T>
void Retour(CCtxInfo* pclCtx, T v, unsigned int nCode) {
  CStubsClassesVM::ms_pfnRetourMethode(pclCtx, &v, nCode);
}
// Reads the first parameter through its pointer and ignores later ones. A missing array or a null
// slot gives T{}, so a setter called without a value writes 0 or null instead of failing. For
// texts and objects T is itself a pointer, which means that the slot holds the address of that
// pointer.
template <class T>
T Parametre(void** ppParametre) {
  return ppParametre != nullptr && ppParametre[0] != nullptr ? *static_cast<T*>(ppParametre[0]) : T{};
}

// ---- The border (class 0).
CObjetCadre* Cadre(void* p) { return static_cast<CObjetCadre*>(p); }

// The answer is the IObjetComposante face, which the cast may place at another address than the
// object itself. The stubs below cast p straight to CObjetCadre, so they need the address of the
// whole object; the two must not be mixed if the base is not at offset 0.
void* KLL_CObjetCadre_C_0(void**, CCtxInfo* pclCtx, CXError* pclErreur) {
  CObjetCadre* pcl = CObjetCadre::s_pclCreeObjet(pclCtx, pclErreur);
  return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;
}
// The destination comes first and must already be a constructed object. The casts from void* check
// nothing, so both pointers have to be of this class.
void KLL_CObjetCadre_C(void* pDestination, void* pSource, CCtxInfo* pclCtx, CXError* pclErreur) {
  Cadre(pDestination)->CopieObjet(pclCtx, pclErreur, Cadre(pSource));
}
void KLL_CObjetCadre_RAZ(void* p, CCtxInfo* pclCtx, CXError* pclErreur) { Cadre(p)->RAZObjet(pclCtx, pclErreur); }

// The pattern of the getters: read the value, send it with its type code, answer 0. That 0 is a
// constant and no sign of success; a caller that wants to know about a failure has to look at the
// error object.
int KLL_CObjetCadre_G_Couleur(void* p, CCtxInfo* c, CXError* e) {
  Retour<u32>(c, Cadre(p)->GetCouleur(c, e), 8);
  return 0;
}
void KLL_CObjetCadre_S_Couleur(void* p, void** pp, CCtxInfo* c, CXError* e) { Cadre(p)->SetCouleur(c, e, Parametre<u32>(pp)); }
int KLL_CObjetCadre_G_Epaisseur(void* p, CCtxInfo* c, CXError* e) {
  Retour<double>(c, Cadre(p)->GetEpaisseur(c, e), 12);
  return 0;
}
void KLL_CObjetCadre_S_Epaisseur(void* p, void** pp, CCtxInfo* c, CXError* e) {
  Cadre(p)->SetEpaisseur(c, e, Parametre<double>(pp));
}
int KLL_CObjetCadre_G_TypeTrait(void* p, CCtxInfo* c, CXError* e) {
  Retour<i32>(c, Cadre(p)->GetTypeTrait(c, e), 8);
  return 0;
}
void KLL_CObjetCadre_S_TypeTrait(void* p, void** pp, CCtxInfo* c, CXError* e) { Cadre(p)->SetTypeTrait(c, e, Parametre<i32>(pp)); }
int KLL_CObjetCadre_G_Bords(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, Cadre(p)->nBords(), 8);
  return 0;
}
// nBords() gives access to the stored field itself, so this write passes through no setter. The
// notification is therefore sent by hand, and after the write, so that whatever it triggers sees
// the new borders.
void KLL_CObjetCadre_S_Bords(void* p, void** pp, CCtxInfo*, CXError*) {
  Cadre(p)->nBords() = Parametre<i32>(pp);
  Cadre(p)->vNotifieModification();
}
int KLL_CObjetCadre_G_Arrondi(void* p, CCtxInfo* c, CXError* e) {
  Retour<double>(c, Cadre(p)->GetArrondi(c, e), 12);
  return 0;
}
void KLL_CObjetCadre_S_Arrondi(void* p, void** pp, CCtxInfo* c, CXError* e) { Cadre(p)->SetArrondi(c, e, Parametre<double>(pp)); }
// The lines and corners, each through its own getter.
#define VJ_STUB_ELEMENT_CADRE(Nom)                                                 \
  int KLL_CObjetCadre_G_##Nom(void* p, CCtxInfo* c, CXError* e) {                \
    Retour<IObjetComposante*>(c, Cadre(p)->GetObjet##Nom(c, e), 111);            \
    return 0;                                                                    \
  }
// Each name is pasted into both the stub and the method it calls: TraitHaut gives
// KLL_CObjetCadre_G_TraitHaut, which calls GetObjetTraitHaut. The result is sent as a component
// object, code 111. No setter is generated, which is why the matching rows of gtabProprieteCadre
// have a null second entry.
VJ_STUB_ELEMENT_CADRE(TraitHaut)
VJ_STUB_ELEMENT_CADRE(TraitGauche)
VJ_STUB_ELEMENT_CADRE(TraitBas)
VJ_STUB_ELEMENT_CADRE(TraitDroite)
VJ_STUB_ELEMENT_CADRE(CoinHautGauche)
VJ_STUB_ELEMENT_CADRE(CoinHautDroite)
VJ_STUB_ELEMENT_CADRE(CoinBasGauche)
VJ_STUB_ELEMENT_CADRE(CoinBasDroite)
#undef VJ_STUB_ELEMENT_CADRE

template <class F>
void* P(F pfn) {
  // The cast erases the signature, so whoever calls an entry must cast it back to the exact type
  // its slot stands for. The language supports function pointers as void* only conditionally;
  // platforms that load functions by name rely on it too.
  return reinterpret_cast<void*>(pfn);
}

// Getter first, setter second, a null setter for a read-only property. A row's index is the
// property's only identity: Couleur is 0 and Arrondi 4, and the eight lines and corners take 5 to
// 12. Moving a row changes which property an index reaches.
const STStubsProprieteVM gtabProprieteCadre[] = {
    {P(&KLL_CObjetCadre_G_Couleur), P(&KLL_CObjetCadre_S_Couleur)},
    {P(&KLL_CObjetCadre_G_Epaisseur), P(&KLL_CObjetCadre_S_Epaisseur)},
    {P(&KLL_CObjetCadre_G_TypeTrait), P(&KLL_CObjetCadre_S_TypeTrait)},
    {P(&KLL_CObjetCadre_G_Bords), P(&KLL_CObjetCadre_S_Bords)},
    {P(&KLL_CObjetCadre_G_Arrondi), P(&KLL_CObjetCadre_S_Arrondi)},
    {P(&KLL_CObjetCadre_G_TraitHaut), nullptr},
    {P(&KLL_CObjetCadre_G_TraitGauche), nullptr},
    {P(&KLL_CObjetCadre_G_TraitBas), nullptr},
    {P(&KLL_CObjetCadre_G_TraitDroite), nullptr},
    {P(&KLL_CObjetCadre_G_CoinHautGauche), nullptr},
    {P(&KLL_CObjetCadre_G_CoinHautDroite), nullptr},
    {P(&KLL_CObjetCadre_G_CoinBasGauche), nullptr},
    {P(&KLL_CObjetCadre_G_CoinBasDroite), nullptr},
};

// ---- The API call description (class 3).
CObjetAPI* Api(void* p) { return static_cast<CObjetAPI*>(p); }

// A cast from a derived pointer to its base keeps null as null, so a failed creation passes
// through without a test of its own.
void* KLL_CObjetAPI_C_0(void**, CCtxInfo* c, CXError* e) {
  return static_cast<IObjetComposante*>(CObjetAPI::s_pclCreeObjet(c, e));
}
void KLL_CObjetAPI_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {
  Api(pDestination)->CopieObjet(c, e, Api(pSource));
}
void KLL_CObjetAPI_RAZ(void* p, CCtxInfo* c, CXError* e) { Api(p)->RAZObjet(c, e); }

int KLL_CObjetAPI_G_Convention(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, Api(p)->nGetConvention(), 8);
  return 0;
}
void KLL_CObjetAPI_S_Convention(void* p, void** pp, CCtxInfo*, CXError*) { Api(p)->SetConvention(Parametre<i32>(pp)); }
// The text is put in a local string and its address sent with code 121. The string is destroyed
// when the stub returns, so the receiver has to take what it needs during the call.
int KLL_CObjetAPI_G_NomFonction(void* p, CCtxInfo* c, CXError*) {
  CXYString<wchar_t> str(Api(p)->pszGetNomFonction());
  CStubsClassesVM::ms_pfnRetourMethode(c, &str, 121);
  return 0;
}
// __SetFonction takes the name, the number and the address together, and each setter gives its own
// value with neutral ones for the other two, here -1 and null. A null name becomes an empty text
// so that it stays distinct from the null that the number and address setters pass in its place.
void KLL_CObjetAPI_S_NomFonction(void* p, void** pp, CCtxInfo*, CXError*) {
  const wchar_t* psz = Parametre<const wchar_t*>(pp);
  Api(p)->__SetFonction(psz != nullptr ? psz : L"", -1, nullptr);
}
int KLL_CObjetAPI_G_NomDLL(void* p, CCtxInfo* c, CXError*) {
  CXYString<wchar_t> str(Api(p)->pszGetNomDLL());
  CStubsClassesVM::ms_pfnRetourMethode(c, &str, 121);
  return 0;
}
// Unlike the function name, a missing library name is passed on as null and not replaced by an
// empty text.
void KLL_CObjetAPI_S_NomDLL(void* p, void** pp, CCtxInfo*, CXError*) { Api(p)->SetNomDLL(Parametre<const wchar_t*>(pp)); }
int KLL_CObjetAPI_G_Adresse(void* p, CCtxInfo* c, CXError*) {
  Retour<void*>(c, Api(p)->pGetAdresse(), 14);
  return 0;
}
// Chooses the function by address: null stands for the name and -1 for the number.
void KLL_CObjetAPI_S_Adresse(void* p, void** pp, CCtxInfo*, CXError*) { Api(p)->__SetFonction(nullptr, -1, Parametre<void*>(pp)); }
int KLL_CObjetAPI_G_Numero(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, Api(p)->nGetNumero(), 8);
  return 0;
}
// Chooses the function by number. A missing parameter reads as 0, which is not the -1 that the
// name and address setters use for no number.
void KLL_CObjetAPI_S_Numero(void* p, void** pp, CCtxInfo*, CXError*) { Api(p)->__SetFonction(nullptr, Parametre<i32>(pp), nullptr); }
int KLL_CObjetAPI_G_Option(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, Api(p)->nGetOption(), 8);
  return 0;
}
void KLL_CObjetAPI_S_Option(void* p, void** pp, CCtxInfo*, CXError*) { Api(p)->SetOption(Parametre<i32>(pp)); }

// Code 31 goes with the address of a CAny. The local lives until the end of the stub, which covers
// the send.
int KLL_CObjetAPI_G_TypeRetour(void* p, CCtxInfo* c, CXError* e) {
  CAny cl = Api(p)->GetTypeRetour(c, e);
  CStubsClassesVM::ms_pfnRetourMethode(c, &cl, 31);
  return 0;
}
// Parametre is not used here, because its default would overwrite the type: without a value the
// return type stays as it was.
void KLL_CObjetAPI_S_TypeRetour(void* p, void** pp, CCtxInfo* c, CXError* e) {
  if (pp == nullptr || pp[0] == nullptr) return;
  const CAny cl(*static_cast<CAny*>(pp[0]));  // a copy of the value given
  Api(p)->SetTypeRetour(c, e, cl);
}

// The accessor functions answer the object face (IObjetBase) of what they
// open, one reference for the caller; the machine asks that face for the
// interface of the accessor's kind.
// The parameter list: its object face, which gives its collection.
void* KLL_CObjetAPI_A_TabParametre(void* p, CCtxInfo*, CXError*) { return Api(p)->piGetTabParametre(); }
// The description called as a function: the result as a dynamic value.
int KLL_CObjetAPI_F_0(void* p, void**, CCtxInfo* c, CXError* e) {
  // The parameter array is not read; only the context and the error object reach Foncteur. Its
  // result is sent whatever the error object then holds.
  CAny cl = Api(p)->Foncteur(c, e);
  CStubsClassesVM::ms_pfnRetourMethode(c, &cl, 31);
  return 0;
}
void* const gtabAccesseurAPI[] = {P(&KLL_CObjetAPI_A_TabParametre)};

// The rows do not follow the order of the functions above: TypeRetour is defined last but has
// index 1, which puts NomFonction at 2 and Option at 6. A new property must be placed by the index
// it is to have, not by where its stubs are written.
const STStubsProprieteVM gtabProprieteAPI[] = {
    {P(&KLL_CObjetAPI_G_Convention), P(&KLL_CObjetAPI_S_Convention)},
    {P(&KLL_CObjetAPI_G_TypeRetour), P(&KLL_CObjetAPI_S_TypeRetour)},
    {P(&KLL_CObjetAPI_G_NomFonction), P(&KLL_CObjetAPI_S_NomFonction)},
    {P(&KLL_CObjetAPI_G_NomDLL), P(&KLL_CObjetAPI_S_NomDLL)},
    {P(&KLL_CObjetAPI_G_Adresse), P(&KLL_CObjetAPI_S_Adresse)},
    {P(&KLL_CObjetAPI_G_Numero), P(&KLL_CObjetAPI_S_Numero)},
    {P(&KLL_CObjetAPI_G_Option), P(&KLL_CObjetAPI_S_Option)},
};

// ---- The parameter of an API call description (class 4).
CObjetAPIParametre* ApiParametre(void* p) { return static_cast<CObjetAPIParametre*>(p); }
void* KLL_CObjetAPIParametre_C_0(void**, CCtxInfo* c, CXError* e) {
  return static_cast<IObjetComposante*>(CObjetAPIParametre::s_pclCreeObjet(c, e));
}
// Copies between two existing parameters, the destination first, with the same unchecked casts as
// the other copy stubs.
void KLL_CObjetAPIParametre_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {
  ApiParametre(pDestination)->CopieObjet(c, e, ApiParametre(pSource));
}
void KLL_CObjetAPIParametre_RAZ(void* p, CCtxInfo* c, CXError* e) { ApiParametre(p)->RAZObjet(c, e); }
int KLL_CObjetAPIParametre_G_Type(void* p, CCtxInfo* c, CXError* e) {
  CAny cl = ApiParametre(p)->GetType(c, e);
  CStubsClassesVM::ms_pfnRetourMethode(c, &cl, 31);
  return 0;
}
// As for the return type of the call, no value means no change. Otherwise SetType works on a local
// copy, so it does not depend on the caller's slot.
void KLL_CObjetAPIParametre_S_Type(void* p, void** pp, CCtxInfo* c, CXError* e) {
  if (pp == nullptr || pp[0] == nullptr) return;
  const CAny cl(*static_cast<CAny*>(pp[0]));
  ApiParametre(p)->SetType(c, e, cl);
}
// A table of a single row whose size is written as the literal 1 in gstAPIParametre; a second row
// would stay out of reach until that count is changed as well.
const STStubsProprieteVM gtabProprieteAPIParametre[] = {{P(&KLL_CObjetAPIParametre_G_Type), P(&KLL_CObjetAPIParametre_S_Type)}};

// ---- The variant member (class 9).
CObjetAny* Variant(void* p) { return static_cast<CObjetAny*>(p); }

void* KLL_CObjetAny_C_0(void**, CCtxInfo* c, CXError* e) {
  CObjetAny* pcl = CObjetAny::s_pclCreeObjet(c, e);
  return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;
}
void KLL_CObjetAny_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {
  Variant(pDestination)->CopieObjet(c, e, Variant(pSource));
}
void KLL_CObjetAny_RAZ(void* p, CCtxInfo* c, CXError* e) { Variant(p)->RAZObjet(c, e); }
// The clone's component-object face (wherever the object places it).
void* KLL_CObjetAny_CLO(void* p, CCtxInfo* c, CXError* e) {
  // Makes a new object, whereas the copy stub writes into one that exists. Among the records below
  // only the variant's sets the clone slot.
  CObjetAny* pcl = CObjetAny::s_pclCloneObjet(Variant(p), c, e);
  return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;
}
int KLL_CObjetAny_G_Nom(void* p, CCtxInfo* c, CXError*) {
  CXYString<wchar_t> str(Variant(p)->clGetNom().clGetNom());
  CStubsClassesVM::ms_pfnRetourMethode(c, &str, 121);
  return 0;
}
// SetNom receives a valid string in every case: a missing array, an empty slot and a null text all
// become an empty name.
void KLL_CObjetAny_S_Nom(void* p, void** pp, CCtxInfo* c, CXError* e) {
  const wchar_t* psz = Parametre<const wchar_t*>(pp);
  Variant(p)->SetNom(c, e, CXYString<wchar_t>(psz != nullptr ? psz : L""));
}
int KLL_CObjetAny_G_Valeur(void* p, CCtxInfo* c, CXError*) {
  CAny cl = Variant(p)->GetValeur();
  CStubsClassesVM::ms_pfnRetourMethode(c, &cl, 31);
  return 0;
}
// Without a value the variant keeps its content. The caller's CAny is handed over directly, with
// no local copy as in the type setters.
void KLL_CObjetAny_S_Valeur(void* p, void** pp, CCtxInfo*, CXError*) {
  if (pp != nullptr && pp[0] != nullptr) Variant(p)->SetValeur(*static_cast<CAny*>(pp[0]));
}
int KLL_CObjetAny_G_Type(void* p, CCtxInfo* c, CXError* e) {
  Retour<i32>(c, Variant(p)->GetType(c, e), 8);
  return 0;
}
// The bool is widened to a u32 holding 1 or 0 before it is sent. The shared boolean sender does
// the same, so code 1 goes with a four-byte value throughout.
int KLL_CObjetAny_G_Existe(void* p, CCtxInfo* c, CXError* e) {
  Retour<u32>(c, Variant(p)->GetExiste(c, e) ? 1u : 0u, 1);
  return 0;
}
// The count is worked out from the current value at each read and not kept anywhere, so it follows
// a change made through the value's setter.
int KLL_CObjetAny_G_Occurrence(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, CObjetAny::s_nGetNbElement(Variant(p)->GetValeur()), 8);
  return 0;
}
// The members, by position and by name: the variant's own object face,
// which gives its collection and its sub-elements.
void* KLL_CObjetAny_A_Membre(void* p, CCtxInfo*, CXError*) { return Variant(p)->vpiGetObjetBase(); }
void* KLL_CObjetAny_A_MembreParNom(void* p, CCtxInfo*, CXError*) { return Variant(p)->vpiGetObjetBase(); }

// Only the name and the value, indexes 0 and 1, can be written; the type, the existence and the
// count, 2 to 4, have no setter.
const STStubsProprieteVM gtabProprieteVariant[] = {
    {P(&KLL_CObjetAny_G_Nom), P(&KLL_CObjetAny_S_Nom)},
    {P(&KLL_CObjetAny_G_Valeur), P(&KLL_CObjetAny_S_Valeur)},
    {P(&KLL_CObjetAny_G_Type), nullptr},
    {P(&KLL_CObjetAny_G_Existe), nullptr},
    {P(&KLL_CObjetAny_G_Occurrence), nullptr},
};
// Index 0 is access by position and index 1 access by name. Both functions answer the same object
// face, so the index is what tells the two apart.
void* const gtabAccesseurVariant[] = {P(&KLL_CObjetAny_A_Membre), P(&KLL_CObjetAny_A_MembreParNom)};


// ---- The reflection descriptions (classes 5, 7 and 8) and the type
// definition (class 6).
int RetourNom(CCtxInfo* c, CXYString<wchar_t> str) {
  // The string is a by-value parameter, so its address holds for the whole send and it is
  // destroyed afterwards.
  CStubsClassesVM::ms_pfnRetourMethode(c, &str, 121);
  return 0;
}
int RetourBooleen(CCtxInfo* c, bool b) {
  Retour<u32>(c, b ? 1u : 0u, 1);
  return 0;
}
// A null object is sent too, under the same code 111, so the caller gets an answer even when there
// is nothing to describe.
int RetourObjet(CCtxInfo* c, IObjetComposante* pi) {
  Retour<IObjetComposante*>(c, pi, 111);
  return 0;
}
// The face is obtained by a method of the object and not by a cast. Such a call needs a real
// object, hence the test for null, which is kept as null.
IObjetComposante* FaceDefinition(CObjetDefinitionType* pcl) {
  return pcl != nullptr ? pcl->vpiGetObjetComposante() : nullptr;
}

// The stubs that every description class has, over its class T.
#define VJ_STUBS_DESCRIPTION(T)                                                                    \
  T* T##_(void* p) { return static_cast<T*>(p); }                                                  \
  void* KLL_##T##_C_0(void**, CCtxInfo* c, CXError* e) {                                           \
    T* pcl = T::s_pclCreeObjet(c, e);                                                              \
    return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;                         \
  }                                                                                                \
  void KLL_##T##_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {                   \
    T##_(pDestination)->CopieObjet(c, e, T##_(pSource));                                           \
  }                                                                                                \
  void KLL_##T##_RAZ(void* p, CCtxInfo* c, CXError* e) { T##_(p)->RAZObjet(c, e); }                \
  int KLL_##T##_G_Nom(void* p, CCtxInfo* c, CXError* e) { return RetourNom(c, T##_(p)->GetNom(c, e)); } \
  int KLL_##T##_G_Herite(void* p, CCtxInfo* c, CXError*) { return RetourBooleen(c, T##_(p)->bHerite()); } \
  int KLL_##T##_G_Famille(void* p, CCtxInfo* c, CXError*) {                                        \
    Retour<i32>(c, T##_(p)->nGetFamille(), 8);                                                     \
    return 0;                                                                                      \
  }                                                                                                \
  int KLL_##T##_G_Global(void* p, CCtxInfo* c, CXError*) { return RetourBooleen(c, T##_(p)->bGlobal()); } \
  int KLL_##T##_G_Declaration(void* p, CCtxInfo* c, CXError* e) {                                  \
    return RetourObjet(c, FaceDefinition(T##_(p)->GetObjetDeclaration(c, e)));                     \
  }
// Each line generates the cast helper, named after the class with a trailing underscore, the
// constructor, the copy, the reset and five getters: Nom, Herite, Famille, Global and Declaration.
// The names are built by token pasting, so a text search for KLL_CObjetDescriptionVariable_G_Nom
// finds its use in a table but no definition.
VJ_STUBS_DESCRIPTION(CObjetDescriptionProcedure)
VJ_STUBS_DESCRIPTION(CObjetDescriptionVariable)
VJ_STUBS_DESCRIPTION(CObjetDescriptionPropriete)
#undef VJ_STUBS_DESCRIPTION

int KLL_CObjetDescriptionProcedure_G_Virtuel(void* p, CCtxInfo* c, CXError*) {
  // Kept out of the macro because only procedures and properties have this getter; the variable's
  // table has no such row.
  return RetourBooleen(c, CObjetDescriptionProcedure_(p)->bVirtuel());
}
int KLL_CObjetDescriptionPropriete_G_Virtuel(void* p, CCtxInfo* c, CXError*) {
  return RetourBooleen(c, CObjetDescriptionPropriete_(p)->bVirtuel());
}
int KLL_CObjetDescriptionVariable_G_Definition(void* p, CCtxInfo* c, CXError* e) {
  // Passes through FaceDefinition, so a variable without a definition object sends a null object
  // and not an invalid face.
  return RetourObjet(c, FaceDefinition(CObjetDescriptionVariable_(p)->GetObjetDefinition(c, e)));
}
int KLL_CObjetDescriptionVariable_G_Masque(void* p, CCtxInfo* c, CXError*) {
  return RetourBooleen(c, CObjetDescriptionVariable_(p)->bMasque());
}
int KLL_CObjetDescriptionPropriete_G_Definition(void* p, CCtxInfo* c, CXError* e) {
  return RetourObjet(c, FaceDefinition(CObjetDescriptionPropriete_(p)->GetObjetDefinition(c, e)));
}
int KLL_CObjetDescriptionPropriete_G_Lecture(void* p, CCtxInfo* c, CXError*) {
  return RetourBooleen(c, CObjetDescriptionPropriete_(p)->bLecture());
}
int KLL_CObjetDescriptionPropriete_G_Ecriture(void* p, CCtxInfo* c, CXError*) {
  return RetourBooleen(c, CObjetDescriptionPropriete_(p)->bEcriture());
}

// The three description tables are read-only and each has its own order, so an index means nothing
// without its class: Herite is 1 here but 2 for variables and properties, since those have
// Definition at 1.
const STStubsProprieteVM gtabProprieteProcedure[] = {
    {P(&KLL_CObjetDescriptionProcedure_G_Nom), nullptr},     {P(&KLL_CObjetDescriptionProcedure_G_Herite), nullptr},
    {P(&KLL_CObjetDescriptionProcedure_G_Famille), nullptr}, {P(&KLL_CObjetDescriptionProcedure_G_Global), nullptr},
    {P(&KLL_CObjetDescriptionProcedure_G_Virtuel), nullptr}, {P(&KLL_CObjetDescriptionProcedure_G_Declaration), nullptr},
};
// Indexes 0 to 6. Masque, which only variables have, comes last, so Global is at 4 and Declaration
// at 5.
const STStubsProprieteVM gtabProprieteVariable[] = {
    {P(&KLL_CObjetDescriptionVariable_G_Nom), nullptr},     {P(&KLL_CObjetDescriptionVariable_G_Definition), nullptr},
    {P(&KLL_CObjetDescriptionVariable_G_Herite), nullptr},  {P(&KLL_CObjetDescriptionVariable_G_Famille), nullptr},
    {P(&KLL_CObjetDescriptionVariable_G_Global), nullptr},  {P(&KLL_CObjetDescriptionVariable_G_Declaration), nullptr},
    {P(&KLL_CObjetDescriptionVariable_G_Masque), nullptr},
};
// Indexes 0 to 8. Lecture and Ecriture take 4 and 5, which moves Global to 6 and Declaration to 7,
// two places further than in the variable's table; Virtuel ends the table.
const STStubsProprieteVM gtabProprietePropriete[] = {
    {P(&KLL_CObjetDescriptionPropriete_G_Nom), nullptr},      {P(&KLL_CObjetDescriptionPropriete_G_Definition), nullptr},
    {P(&KLL_CObjetDescriptionPropriete_G_Herite), nullptr},   {P(&KLL_CObjetDescriptionPropriete_G_Famille), nullptr},
    {P(&KLL_CObjetDescriptionPropriete_G_Lecture), nullptr},  {P(&KLL_CObjetDescriptionPropriete_G_Ecriture), nullptr},
    {P(&KLL_CObjetDescriptionPropriete_G_Global), nullptr},   {P(&KLL_CObjetDescriptionPropriete_G_Declaration), nullptr},
    {P(&KLL_CObjetDescriptionPropriete_G_Virtuel), nullptr},
};

// The type definition: its object's C object is the definition object.
CObjetDefinitionType* Definition(void* p) { return static_cast<CObjetDefinitionType*>(p); }
// FaceDefinition lets a failed creation through as null, so the constructor needs no test of its
// own.
void* KLL_CObjetDefinitionType_C_0(void**, CCtxInfo* c, CXError* e) {
  return FaceDefinition(CObjetDefinitionType::s_pclCreeObjet(c, e));
}
// The helper's cast reaches only CObjetDefinitionType, while the copy is called on
// CObjetDefinitionTypeKL. The dynamic_cast finds out whether the destination really is one; a
// definition object of another class is left as it is. The source is passed on by its base class,
// unchecked.
void KLL_CObjetDefinitionType_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {
  if (auto* pcl = dynamic_cast<CObjetDefinitionTypeKL*>(Definition(pDestination))) {
    pcl->CopieObjet(c, e, Definition(pSource));
  }
}
// The same test as in the copy: the reset does nothing on a definition object that is not a
// CObjetDefinitionTypeKL.
void KLL_CObjetDefinitionType_RAZ(void* p, CCtxInfo* c, CXError* e) {
  if (auto* pcl = dynamic_cast<CObjetDefinitionTypeKL*>(Definition(p))) pcl->RAZObjet(c, e);
}
int KLL_CObjetDefinitionType_G_Nom(void* p, CCtxInfo* c, CXError* e) { return RetourNom(c, Definition(p)->GetNom(c, e)); }
// vpiGetDefinition hands over a reference that must be given back. The type is read into n before
// the release, since the definition may not survive it. An object that wraps no definition sends
// 0.
int KLL_CObjetDefinitionType_G_Famille(void* p, CCtxInfo* c, CXError*) {
  ICDefinitionType* pi = Definition(p)->vpiGetDefinition();
  const i32 n = pi != nullptr ? pi->veGetType() : 0;
  if (pi != nullptr) pi->vReleaseType();
  Retour<i32>(c, n, 8);
  return 0;
}
// 0 is sent for a definition object of another class, which has no GetType to ask here.
int KLL_CObjetDefinitionType_G_Type(void* p, CCtxInfo* c, CXError* e) {
  auto* pcl = dynamic_cast<CObjetDefinitionTypeKL*>(Definition(p));
  Retour<i32>(c, pcl != nullptr ? pcl->GetType(c, e) : 0, 8);
  return 0;
}
// The object face of a collection of the wrapped definition, with the one
// reference the definition hands the caller. An object that wraps no
// definition is its own (empty) keyed collection: it hands its own object
// face, a reference taken on itself for the caller.
template <CObjetCollectionNom* (ICDefinitionType::*pfn)()>
void* CollectionDefinition(void* p, CCtxInfo*, CXError*) {
  // The collection method is a template argument, so the four accessors share this handling of
  // references and differ only in the method they name.
  CObjetDefinitionType* pclObjet = Definition(p);
  ICDefinitionType* pi = pclObjet->vpiGetDefinition();
  if (pi == nullptr) {
    auto* pclVide = dynamic_cast<CObjetDefinitionTypeKL*>(pclObjet);
    // An object that wraps nothing and is not a CObjetDefinitionTypeKL has no collection to offer,
    // and the answer is null.
    return pclVide != nullptr ? pclVide->vpiGetObjetBase() : nullptr;
  }
  CObjetCollectionNom* pclCollection = (pi->*pfn)();
  // The definition is given back as soon as the collection is in hand. The collection has its own
  // reference, so it stays usable after this release; the order cannot be reversed, because pi is
  // needed for the call above.
  pi->vReleaseType();
  // The result leaves as void*, so the receiver cannot adjust the address any more: the IObjetBase
  // face has to be chosen here.
  return pclCollection != nullptr ? static_cast<IObjetBase*>(pclCollection) : nullptr;
}
// The accessor's name and the collection's name differ: Variable opens the members, Procedure the
// methods and DefinitionBase the bases.
void* KLL_CObjetDefinitionType_A_Variable(void* p, CCtxInfo* c, CXError* e) {
  return CollectionDefinition<&ICDefinitionType::vpiGetCollectionMembre>(p, c, e);
}
void* KLL_CObjetDefinitionType_A_Propriete(void* p, CCtxInfo* c, CXError* e) {
  return CollectionDefinition<&ICDefinitionType::vpiGetCollectionPropriete>(p, c, e);
}
void* KLL_CObjetDefinitionType_A_Procedure(void* p, CCtxInfo* c, CXError* e) {
  return CollectionDefinition<&ICDefinitionType::vpiGetCollectionMethode>(p, c, e);
}
void* KLL_CObjetDefinitionType_A_DefinitionBase(void* p, CCtxInfo* c, CXError* e) {
  return CollectionDefinition<&ICDefinitionType::vpiGetCollectionBase>(p, c, e);
}
const STStubsProprieteVM gtabProprieteDefinition[] = {
    {P(&KLL_CObjetDefinitionType_G_Nom), nullptr},
    {P(&KLL_CObjetDefinitionType_G_Famille), nullptr},
    {P(&KLL_CObjetDefinitionType_G_Type), nullptr},
};
// Positions 0 to 3 are variables, properties, procedures and base definitions.
void* const gtabAccesseurDefinition[] = {
    P(&KLL_CObjetDefinitionType_A_Variable), P(&KLL_CObjetDefinitionType_A_Propriete),
    P(&KLL_CObjetDefinitionType_A_Procedure), P(&KLL_CObjetDefinitionType_A_DefinitionBase)};

// ---- The parallel task (class 10).
CObjetTacheParallele* Tache(void* p) { return static_cast<CObjetTacheParallele*>(p); }
// Used by every constructor of the task, so that they all answer the same face, or null when no
// task was made.
void* FaceTache(CObjetTacheParallele* pcl) { return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr; }
// The task of a procedure, the parameters given by the element of the
// parameters (a multi-value slot) or none, and the options.
void* CreeTache(void** pp, int nNbParametre, CCtxInfo* c, CXError* e) {
  // nNbParametre says how many entries pp really has, and an entry is read only when the count
  // covers it. Here pp[0] holds the address of a procedure pointer; when it is missing, a null
  // procedure is passed on to the creation.
  auto* pclProcedure = pp != nullptr && nNbParametre >= 1 && pp[0] != nullptr
                           ? *static_cast<CObjetProcedure**>(pp[0])
                           : nullptr;
  // This entry is the stack slot itself, not the address of a pointer, so it is cast and not read
  // through as pp[0] is.
  auto* pclSlot = pp != nullptr && nNbParametre >= 2 ? static_cast<CSLevel*>(pp[1]) : nullptr;
  // -1 stands for options that were not given, which keeps them apart from an explicit 0.
  const int nOption = pp != nullptr && nNbParametre >= 3 && pp[2] != nullptr ? *static_cast<i32*>(pp[2]) : -1;
  if (pclSlot != nullptr) {
    // Built on the caller's slot and destroyed on return, so the task has to take its parameters
    // while s_pclCreeObjet runs.
    CParametreValeurMultiple clParametres(*pclSlot);
    return FaceTache(CObjetTacheParallele::s_pclCreeObjet(c, e, pclProcedure, clParametres, nOption));
  }
  // The creation takes a parameter source by reference or value, never a null pointer, so the
  // absence of parameters is expressed by a source of zero elements.
  CConstruitParametrePile clAucun(nullptr, 0);
  return FaceTache(CObjetTacheParallele::s_pclCreeObjet(c, e, pclProcedure, clAucun, nOption));
}
// Without any argument the shorter creation is called directly: no procedure, no parameter source
// and no options are supplied.
void* KLL_CObjetTacheParallele_C_0(void**, CCtxInfo* c, CXError* e) {
  return FaceTache(CObjetTacheParallele::s_pclCreeObjet(c, e));
}
// The count given here decides what CreeTache may read. With 1 there is a procedure, no parameters
// and options of -1; the next two stubs add the parameters with 2 and the options with 3.
void* KLL_CObjetTacheParallele_C_1(void** pp, CCtxInfo* c, CXError* e) { return CreeTache(pp, 1, c, e); }
void* KLL_CObjetTacheParallele_C_2(void** pp, CCtxInfo* c, CXError* e) { return CreeTache(pp, 2, c, e); }
void* KLL_CObjetTacheParallele_C_3(void** pp, CCtxInfo* c, CXError* e) { return CreeTache(pp, 3, c, e); }
// From a task description: its procedure, its parameters and its options.
void* KLL_CObjetTacheParallele_C_4(void** pp, CCtxInfo* c, CXError* e) {
  auto* pclDescription =
      pp != nullptr && pp[0] != nullptr ? *static_cast<CObjetDescriptionTacheParallele**>(pp[0]) : nullptr;
  // Without a description there is no source for the procedure, the parameters or the options, so
  // no task is made.
  if (pclDescription == nullptr) return nullptr;
  CObjetProcedure* pclProcedure = pclDescription->GetProcedure(c, e);
  // The description is itself the parameter source: it is passed where CreeTache passes its own
  // local sources.
  CObjetTacheParallele* pcl =
      CObjetTacheParallele::s_pclCreeObjet(c, e, pclProcedure, *pclDescription, pclDescription->nGetOption());
  // GetProcedure handed over a reference. It is given back only after the creation, so that the
  // procedure is sure to live while the task takes hold of it.
  if (pclProcedure != nullptr) pclProcedure->vRelease();
  return FaceTache(pcl);
}
void KLL_CObjetTacheParallele_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {
  CObjetTacheParallele::CopieObjet(c, e, Tache(pDestination), Tache(pSource));
}
// The reset is a static method that receives no object, so it has no means of changing the task it
// was asked for.
void KLL_CObjetTacheParallele_RAZ(void*, CCtxInfo* c, CXError* e) { CObjetTacheParallele::RAZObjet(c, e); }
// The returned value: the section held by the property call is left first,
// so that other threads can use the value while this one waits; a
// debugger's context (option bit 0) reads it without waiting.
int KLL_CObjetTacheParallele_G_ValeurRenvoyee(void* p, CCtxInfo* c, CXError* e) {
  // The context, the call and its section may each be absent, so they are tested in turn; without
  // a section there is nothing to leave. The step must come before GetValeurRenvoyee, which is
  // where the wait takes place.
  if (c != nullptr && c->m_pstAppel != nullptr && c->m_pstAppel->pclSection != nullptr) {
    c->m_pstAppel->pclSection->SortSection();
  }
  CSLevel clValeur;
  auto* pclVM = c != nullptr ? static_cast<CVM*>(c->piGetVM()) : nullptr;
  // The value is sent only when this succeeds. Otherwise nothing is sent at all, although the stub
  // still answers 0.
  if (Tache(p)->GetValeurRenvoyee(c, c != nullptr && (c->m_nOptions & 1) != 0, &clValeur, e)) {
    CAny clAny;
    // A masked type of 0 is an empty slot: the conversion is skipped and the CAny is sent as it
    // was constructed.
    if (clValeur.wGetTypeMasque() != 0) clValeur.bGetObjetOuValeurAny(clAny, 0, pclVM, e);
    CStubsClassesVM::ms_pfnRetourMethode(c, &clAny, 31);
  }
  // Placed after the test so that whatever the slot received is dropped on both paths, and after
  // the send so that the slot stays intact while its value is converted.
  clValeur.PurgeEtVide(pclVM);
  return 0;
}
int KLL_CObjetTacheParallele_G_Etat(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, Tache(p)->GetEtat(), 8);
  return 0;
}
int KLL_CObjetTacheParallele_G_Terminee(void* p, CCtxInfo* c, CXError*) { return RetourBooleen(c, Tache(p)->bTerminee()); }
int KLL_CObjetTacheParallele_G_Annulee(void* p, CCtxInfo* c, CXError*) { return RetourBooleen(c, Tache(p)->bAnnulee()); }
int KLL_CObjetTacheParallele_G_ID(void* p, CCtxInfo* c, CXError*) {
  i32 n = 0;
  {
    // The section protects the pointer obtained below, which is used only inside this block. The
    // mutex is recursive, so a thread that already holds it can enter again.
    const std::lock_guard<std::recursive_mutex> clVerrou(Tache(p)->clGetSection());
    const CParallelTask* pclTache = Tache(p)->pclGetTacheSansSection();
    if (pclTache != nullptr) n = static_cast<i32>(pclTache->nGetIdentifiant());
  }
  // Sent after the block has ended, so the receiver does not run with the task's section held. n
  // is still 0 when the object has no task yet.
  Retour<i32>(c, n, 8);
  return 0;
}
int KLL_CObjetTacheParallele_G_EtatInterne(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, Tache(p)->GetEtatInterne(), 8);
  return 0;
}
// All six rows are read-only: ValeurRenvoyee is 0, Etat 1, Terminee 2, Annulee 3, ID 4 and
// EtatInterne 5.
const STStubsProprieteVM gtabProprieteTache[] = {
    {P(&KLL_CObjetTacheParallele_G_ValeurRenvoyee), nullptr}, {P(&KLL_CObjetTacheParallele_G_Etat), nullptr},
    {P(&KLL_CObjetTacheParallele_G_Terminee), nullptr},       {P(&KLL_CObjetTacheParallele_G_Annulee), nullptr},
    {P(&KLL_CObjetTacheParallele_G_ID), nullptr},             {P(&KLL_CObjetTacheParallele_G_EtatInterne), nullptr},
};
// The constructors beyond the two that have slots of their own in STStubsClasseVM, so entry 0 is
// the stub with suffix 2. The suffix is a number and not a count of parameters: the one ending in
// 4 reads a single parameter, the description.
void* const gtabConstructeurTache[] = {P(&KLL_CObjetTacheParallele_C_2), P(&KLL_CObjetTacheParallele_C_3),
                                       P(&KLL_CObjetTacheParallele_C_4)};

// ---- The description of a parallel task (class 13).
CObjetDescriptionTacheParallele* DescriptionTache(void* p) { return static_cast<CObjetDescriptionTacheParallele*>(p); }
void* KLL_CObjetDescriptionTacheParallele_C_0(void**, CCtxInfo* c, CXError* e) {
  CObjetDescriptionTacheParallele* pcl = CObjetDescriptionTacheParallele::s_pclCreeObjet(c, e);
  return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;
}
// Copies a whole description into an existing one; both pointers must be task descriptions, as the
// cast checks nothing.
void KLL_CObjetDescriptionTacheParallele_C(void* pDestination, void* pSource, CCtxInfo* c, CXError* e) {
  DescriptionTache(pDestination)->CopieObjet(c, e, DescriptionTache(pSource));
}
void KLL_CObjetDescriptionTacheParallele_RAZ(void* p, CCtxInfo* c, CXError* e) {
  DescriptionTache(p)->RAZObjet(c, e);
}
// The reference that GetProcedure gives is not released here, whereas the task's constructor from
// a description does release it: it leaves with the value sent under code 61.
int KLL_CObjetDescriptionTacheParallele_G_Procedure(void* p, CCtxInfo* c, CXError* e) {
  Retour<CObjetProcedure*>(c, DescriptionTache(p)->GetProcedure(c, e), 61);
  return 0;
}
void KLL_CObjetDescriptionTacheParallele_S_Procedure(void* p, void** pp, CCtxInfo*, CXError* e) {
  DescriptionTache(p)->__bSetProcedure(Parametre<CObjetProcedure*>(pp), e);
}
int KLL_CObjetDescriptionTacheParallele_G_TabParametre(void* p, CCtxInfo* c, CXError*) {
  CObjetTableau* pclTableau = DescriptionTache(p)->pclGetParametres();
  // pclGetParametres gives the pointer alone, so a reference is added for the value sent. Without
  // it the receiver's release would take away the one that the description relies on.
  if (pclTableau != nullptr) pclTableau->vAddRef();
  Retour<CObjetTableau*>(c, pclTableau, 112);
  return 0;
}
void KLL_CObjetDescriptionTacheParallele_S_TabParametre(void*, void**, CCtxInfo*, CXError*) {}
int KLL_CObjetDescriptionTacheParallele_G_Option(void* p, CCtxInfo* c, CXError*) {
  Retour<i32>(c, DescriptionTache(p)->nGetOption(), 8);
  return 0;
}
// A missing value writes 0, while a task created without options gets -1.
void KLL_CObjetDescriptionTacheParallele_S_Option(void* p, void** pp, CCtxInfo*, CXError*) {
  DescriptionTache(p)->SetOption(Parametre<i32>(pp));
}
const STStubsProprieteVM gtabProprieteDescriptionTache[] = {
    {P(&KLL_CObjetDescriptionTacheParallele_G_Procedure), P(&KLL_CObjetDescriptionTacheParallele_S_Procedure)},
    {P(&KLL_CObjetDescriptionTacheParallele_G_TabParametre), P(&KLL_CObjetDescriptionTacheParallele_S_TabParametre)},
    {P(&KLL_CObjetDescriptionTacheParallele_G_Option), P(&KLL_CObjetDescriptionTacheParallele_S_Option)},
};

// ---- The global objects: none of these classes has one.
#define VJ_STUB_GOG(T) \
  IObjetComposante* KLL_##T##_GOG(void* /*pContexte*/, CXError*) { return nullptr; }
// The slot receives a real function even though there is no global object: it is the null answer
// of the call, not a null slot, that says so. Neither the context nor the error object is touched.
VJ_STUB_GOG(CObjetCadre)
VJ_STUB_GOG(CObjetAPI)
VJ_STUB_GOG(CObjetAPIParametre)
VJ_STUB_GOG(CObjetDescriptionProcedure)
VJ_STUB_GOG(CObjetDefinitionType)
VJ_STUB_GOG(CObjetDescriptionVariable)
VJ_STUB_GOG(CObjetDescriptionPropriete)
VJ_STUB_GOG(CObjetAny)
VJ_STUB_GOG(CObjetTacheParallele)
VJ_STUB_GOG(CObjetSignalAutomatique)
VJ_STUB_GOG(CObjetSignalManuel)
VJ_STUB_GOG(CObjetDescriptionTacheParallele)
#undef VJ_STUB_GOG

const STStubsClasseVM gstCadre{P(&KLL_CObjetCadre_C_0),
                               nullptr,
                               P(&KLL_CObjetCadre_C),
                               P(&KLL_CObjetCadre_RAZ),
                               gtabProprieteCadre,
                               static_cast<int>(std::size(gtabProprieteCadre)),
                               nullptr,
                               nullptr,
                               0,
                               nullptr,
                               &CObjetCadre::ms_piType,
    nullptr,
    0,
    P(&KLL_CObjetCadre_GOG)};
// The initialisers are positional: constructor without parameter, constructor with one, copy,
// reset, properties and their count, clone, accessors and their count, call as a function, type,
// further constructors and their count, global object. Most slots are plain void*, so two swapped
// entries would still compile. Only this record fills the slot for the call as a function.
const STStubsClasseVM gstAPI{P(&KLL_CObjetAPI_C_0),
                             nullptr,
                             P(&KLL_CObjetAPI_C),
                             P(&KLL_CObjetAPI_RAZ),
                             gtabProprieteAPI,
                             static_cast<int>(std::size(gtabProprieteAPI)),
                             nullptr,
                             gtabAccesseurAPI,
                             static_cast<int>(std::size(gtabAccesseurAPI)),
                             P(&KLL_CObjetAPI_F_0),
                             &CObjetAPI::ms_piType,
    nullptr,
    0,
    P(&KLL_CObjetAPI_GOG)};
// Fills the clone slot and both accessor slots; the counts come from std::size, so they follow the
// arrays when a row is added.
const STStubsClasseVM gstVariant{P(&KLL_CObjetAny_C_0),
                                 nullptr,
                                 P(&KLL_CObjetAny_C),
                                 P(&KLL_CObjetAny_RAZ),
                                 gtabProprieteVariant,
                                 static_cast<int>(std::size(gtabProprieteVariant)),
                                 P(&KLL_CObjetAny_CLO),
                                 gtabAccesseurVariant,
                                 static_cast<int>(std::size(gtabAccesseurVariant)),
                                 nullptr,
                                 &CObjetAny::ms_piType,
    nullptr,
    0,
    P(&KLL_CObjetAny_GOG)};
const STStubsClasseVM gstAPIParametre{P(&KLL_CObjetAPIParametre_C_0),
                                      nullptr,
                                      P(&KLL_CObjetAPIParametre_C),
                                      P(&KLL_CObjetAPIParametre_RAZ),
                                      gtabProprieteAPIParametre,
                                      1,
                                      nullptr,
                                      nullptr,
                                      0,
                                      nullptr,
                                      &CObjetAPIParametre::ms_piType,
    nullptr,
    0,
    P(&KLL_CObjetAPIParametre_GOG)};
// ---- The signals (classes 11 and 12): closed without argument, else as
// the integer says (0 open); copies refused; a reset leaves the state.
template <class T>
void* CreeSignal(CCtxInfo* c, CXError* e, int nFerme) {
  // nFerme is 1 for a signal that starts closed and 0 for one that starts open; it is passed on
  // unchanged. T decides between the automatic and the manual signal.
  T* pcl = T::s_pclCreeObjet(c, e, nFerme);
  return pcl != nullptr ? static_cast<IObjetComposante*>(pcl) : nullptr;
}
void* KLL_CObjetSignalAutomatique_C_0(void**, CCtxInfo* c, CXError* e) {
  return CreeSignal<CObjetSignalAutomatique>(c, e, 1);
}
// A missing parameter reads as 0 and thus gives an open signal, the opposite of the constructor
// without parameter, which passes 1.
void* KLL_CObjetSignalAutomatique_C_1(void** pp, CCtxInfo* c, CXError* e) {
  return CreeSignal<CObjetSignalAutomatique>(c, e, Parametre<i32>(pp));
}
// The static method gets only the source, and the destination is not even named, so a refused copy
// cannot have altered it.
void KLL_CObjetSignalAutomatique_C(void*, void* pSource, CCtxInfo* c, CXError* e) {
  CObjetSignalAutomatique::CopieObjet(c, e, static_cast<const CObjetSignalAutomatique*>(pSource));
}
void KLL_CObjetSignalAutomatique_RAZ(void*, CCtxInfo* c, CXError* e) { CObjetSignalAutomatique::RAZObjet(c, e); }
void* KLL_CObjetSignalManuel_C_0(void**, CCtxInfo* c, CXError* e) { return CreeSignal<CObjetSignalManuel>(c, e, 1); }
void* KLL_CObjetSignalManuel_C_1(void** pp, CCtxInfo* c, CXError* e) {
  return CreeSignal<CObjetSignalManuel>(c, e, Parametre<i32>(pp));
}
void KLL_CObjetSignalManuel_C(void*, void* pSource, CCtxInfo* c, CXError* e) {
  CObjetSignalManuel::CopieObjet(c, e, static_cast<const CObjetSignalManuel*>(pSource));
}
// No object is passed, so the signal's state cannot be touched by a reset.
void KLL_CObjetSignalManuel_RAZ(void*, CCtxInfo* c, CXError* e) { CObjetSignalManuel::RAZObjet(c, e); }

// A signal has neither properties nor accessors, hence the null arrays with counts of 0. The
// second slot is filled here because a signal can be built from one integer; besides the two
// signals only the task uses that slot.
const STStubsClasseVM gstSignalAutomatique{P(&KLL_CObjetSignalAutomatique_C_0),
                                           P(&KLL_CObjetSignalAutomatique_C_1),
                                           P(&KLL_CObjetSignalAutomatique_C),
                                           P(&KLL_CObjetSignalAutomatique_RAZ),
                                           nullptr,
                                           0,
                                           nullptr,
                                           nullptr,
                                           0,
                                           nullptr,
                                           &CObjetSignalAutomatique::ms_piType,
    nullptr,
    0,
    P(&KLL_CObjetSignalAutomatique_GOG)};
const STStubsClasseVM gstSignalManuel{P(&KLL_CObjetSignalManuel_C_0),
                                      P(&KLL_CObjetSignalManuel_C_1),
                                      P(&KLL_CObjetSignalManuel_C),
                                      P(&KLL_CObjetSignalManuel_RAZ),
                                      nullptr,
                                      0,
                                      nullptr,
                                      nullptr,
                                      0,
                                      nullptr,
                                      &CObjetSignalManuel::ms_piType,
    nullptr,
    0,
    P(&KLL_CObjetSignalManuel_GOG)};


// Sets by name the fields that the description classes use, which spares them the long positional
// list. The stubs arrive as void*, so the compiler cannot notice one that belongs to another class
// than T; T itself supplies only the address of the type pointer.
template <class T>
STStubsClasseVM StubsDescription(void* pfnC0, void* pfnC, void* pfnRAZ, const STStubsProprieteVM* ptab, int n,
                                 void* pfnGOG) {
  STStubsClasseVM st;
  st.pfnConstructeur0 = pfnC0;
  st.pfnCopie = pfnC;
  st.pfnRAZ = pfnRAZ;
  st.ptabPropriete = ptab;
  st.nNbPropriete = n;
  // The address of the static pointer is stored and not its value, so a reader of the record sees
  // what the pointer holds at that moment, even if it was set after this record was built.
  st.ppiType = &T::ms_piType;
  st.pfnObjetGlobal = pfnGOG;
  return st;
}
// The template argument, the stubs and the property table must all name the procedure class; the
// same holds for the two records that follow.
const STStubsClasseVM gstProcedure = StubsDescription<CObjetDescriptionProcedure>(
    P(&KLL_CObjetDescriptionProcedure_C_0), P(&KLL_CObjetDescriptionProcedure_C),
    P(&KLL_CObjetDescriptionProcedure_RAZ), gtabProprieteProcedure, static_cast<int>(std::size(gtabProprieteProcedure)),
    P(&KLL_CObjetDescriptionProcedure_GOG));
const STStubsClasseVM gstVariable = StubsDescription<CObjetDescriptionVariable>(
    P(&KLL_CObjetDescriptionVariable_C_0), P(&KLL_CObjetDescriptionVariable_C), P(&KLL_CObjetDescriptionVariable_RAZ),
    gtabProprieteVariable, static_cast<int>(std::size(gtabProprieteVariable)), P(&KLL_CObjetDescriptionVariable_GOG));
const STStubsClasseVM gstPropriete = StubsDescription<CObjetDescriptionPropriete>(
    P(&KLL_CObjetDescriptionPropriete_C_0), P(&KLL_CObjetDescriptionPropriete_C),
    P(&KLL_CObjetDescriptionPropriete_RAZ), gtabProprietePropriete, static_cast<int>(std::size(gtabProprietePropriete)),
    P(&KLL_CObjetDescriptionPropriete_GOG));
// The type comes from CObjetDefinitionTypeKL although the stubs cast to its base
// CObjetDefinitionType, which is why the copy and the reset test the real class first.
const STStubsClasseVM gstDefinition{P(&KLL_CObjetDefinitionType_C_0),
                                    nullptr,
                                    P(&KLL_CObjetDefinitionType_C),
                                    P(&KLL_CObjetDefinitionType_RAZ),
                                    gtabProprieteDefinition,
                                    static_cast<int>(std::size(gtabProprieteDefinition)),
                                    nullptr,
                                    gtabAccesseurDefinition,
                                    static_cast<int>(std::size(gtabAccesseurDefinition)),
                                    nullptr,
                                    &CObjetDefinitionTypeKL::ms_piType,
                                    nullptr,
                                    0,
                                    P(&KLL_CObjetDefinitionType_GOG)};
// The only record with further constructors: five in all, two in their own slots and three in the
// array.
const STStubsClasseVM gstTache{P(&KLL_CObjetTacheParallele_C_0),
                               P(&KLL_CObjetTacheParallele_C_1),
                               P(&KLL_CObjetTacheParallele_C),
                               P(&KLL_CObjetTacheParallele_RAZ),
                               gtabProprieteTache,
                               static_cast<int>(std::size(gtabProprieteTache)),
                               nullptr,
                               nullptr,
                               0,
                               nullptr,
                               &CObjetTacheParallele::ms_piType,
                               gtabConstructeurTache,
                               static_cast<int>(std::size(gtabConstructeurTache)),
                               P(&KLL_CObjetTacheParallele_GOG)};
// Built without parameters only; the procedure, the parameter array and the options are then
// reached through the three properties.
const STStubsClasseVM gstDescriptionTache{P(&KLL_CObjetDescriptionTacheParallele_C_0),
                                          nullptr,
                                          P(&KLL_CObjetDescriptionTacheParallele_C),
                                          P(&KLL_CObjetDescriptionTacheParallele_RAZ),
                                          gtabProprieteDescriptionTache,
                                          static_cast<int>(std::size(gtabProprieteDescriptionTache)),
                                          nullptr,
                                          nullptr,
                                          0,
                                          nullptr,
                                          &CObjetDescriptionTacheParallele::ms_piType,
                                          nullptr,
                                          0,
                                          P(&KLL_CObjetDescriptionTacheParallele_GOG)};


// The empty record lets s_stStubs return a reference for an unknown number, so its callers need no
// null test on the answer itself.
const STStubsClasseVM gstAucun{};

}  // namespace

// The index runs without gaps from 0 to 11 and is not the class number given in the headings
// above: from the API description on it is that number minus 2, so the variant, class 9, is 7 here
// and the task description, class 13, is 11. The records are static, so the reference stays valid
// while the program runs and nothing is to be freed.
const STStubsClasseVM& CStubsClassesVM::s_stStubs(int nClasse) {
  switch (nClasse) {
    case 0:
      return gstCadre;
    case 1:
      return gstAPI;
    case 2:
      return gstAPIParametre;
    case 3:
      return gstProcedure;
    case 4:
      return gstDefinition;
    case 5:
      return gstVariable;
    case 6:
      return gstPropriete;
    case 7:
      return gstVariant;
    case 8:
      return gstTache;
    case 9:
      return gstSignalAutomatique;
    case 10:
      return gstSignalManuel;
    case 11:
      return gstDescriptionTache;
    default:
      return gstAucun;
  }
}

}  // namespace vj
