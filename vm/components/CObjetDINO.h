// CObjetDINO: the one language value that stands for a component object
// (IObjetComposante). Stack slots, variables, arrays and variants hold it
// (a value of type 111 holds a CObjetDINO*); it answers the operations of
// the value object model by calling the component.
//
// One wrapper per component object: the component keeps the link to its
// wrapper (vpiGetKLObjetComposante / vSetKLObjetComposante) and
// s_pclGetKLObjetDINO finds it there, or makes one, under the main
// machine's general critical section while several threads run. The link
// is set once and only ever cleared.
//
// References: the language count (atomic) and, unless the link is weak
// (flag bit 31), one reference held on the component. The last language
// reference (LibereReference) ends the component side (the link cleared,
// vReleaseContexte with a call context) and destroys the wrapper;
// LibereInstance ends the component side at once. The component announces
// its own end through vNotifieLiberationInstance: the wrapper forgets it
// (a weak one is destroyed); a released wrapper stays a valid value whose
// uses report 3302.
//
// Errors: the component may leave an error on its object
// (vNotifieErreurInstance); every access that tests validity reports it
// again with message 5770 or 5798 in front, reads passing over one that is
// tolerated for reads (flag bit 1).
//
// The object's own recursive mutex (CSectionCritique base) is what
// CSectionCritiqueDINO takes around the calls into the component.
//
// CObjetDINOValeur: the wrapper of the database engine's record item class
// (component 7, class 8): such an object stands for its value (pushing it
// pushes its default property).
#pragma once

#include <atomic>
#include <mutex>

#include "include/IKLObjetComposante.h"
#include "include/ISerialiseObjetComposante.h"
#include "vm/components/IObjetDINO.h"
#include "vm/objects/CGeneriqueAccesDonnee.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/CSectionCritique.h"
#include "vm/utilities/PoolsRecyclage.h"

namespace vj {

class CAny;
class CClasseDINOExec;
class CGeneriqueCollection;
class CGeneriqueCollectionModifiable;
class CGeneriqueConteneur;
class CGeneriqueConteneurConcatenable;
class CGeneriqueConteneurModifiable;
class CGeneriqueTableau;
class CManipuleCollection;
class CManipuleCollectionCle;
class CManipuleCollectionCleModifiable;
class CManipuleCollectionModifiable;
class CManipuleDictionnaireModifiable;
class CManipuleTableau;
class CManipuleTableauCle;
class CManipuleTableauCleModifiable;
class CManipuleTableauModifiable;
class CGeneriquePourTout;
class CDumpBuffer;
class CIndiceSubElem;
class CInfoVariable;
class CListeAttributCommun;
class CNomStandard;
class CObjetAccesseurDINO;
class CSerialise;
class CSLevel;
class CVM;
class CXError;
class IDumpMemoire;
class IObjetBase;
class IObjetComposante;
struct STElementDINO;
struct STInfoInitParcours;
struct STProprieteGenerique;
using CInfoAccesseurDINO = STElementDINO;

class CObjetDINO : public CGeneriqueObjet,
                   public IKLObjetComposante,
                   public CSectionCritique,
                   public CGeneriqueAccesDonnee,
                   public IObjetDINO {
 public:
  // Per-thread recycling of the wrappers' memory (CRecyclageThread.h); a
  // derived class of another size uses the heap.
  static constexpr int kPOOL = recyclage::POOL_OBJET_DINO;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetDINO>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetDINO>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetDINO>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CObjetDINO>::Libere(p, n); }

  // Flags.
  static constexpr u32 kFLAG_ORPHELIN = 0x1;
  static constexpr u32 kFLAG_ERREUR_TOLEREE_LECTURE = 0x2;
  static constexpr u32 kFLAG_LIEN_FAIBLE = 0x80000000u;
  // Access modes of s_eVerifieValidite.
  static constexpr int kMODE_LECTURE = 1;
  static constexpr int kMODE_SANS_ERREUR_STOCKEE = 2;
  static constexpr int kMODE_ABSENCE_AUTORISEE = 4;
  // Answers of s_eVerifieValidite: 2 null (absence allowed), 3 usable, 4
  // refused (the error filled when given), 5 released (absence allowed).
  static constexpr int kOBJET_NULL = 2;
  static constexpr int kOBJET_VALIDE = 3;
  static constexpr int kOBJET_INVALIDE = 4;
  static constexpr int kOBJET_LIBERE = 5;
  // The record item class of the database engine.
  static constexpr int kCOMPOSANTE_VALEUR = 7;
  static constexpr int kCLASSE_VALEUR = 8;
  // The version of the call-back interface.
  static constexpr int kVERSION_IKL = 4;

  // A wrapper of the class, unlinked: count 1 and a strong link when bFort,
  // else count 0 and a weak link.
  explicit CObjetDINO(CClasseDINOExec* pclClasse = nullptr, bool bFort = true);

  // ---- Lookup and creation.
  // The one wrapper of a component object, made when it has none (null for
  // none). An existing wrapper comes back with one more language reference
  // and, if its link was weak, made strong; a new one has one reference and
  // a strong link when bFort, else none and a weak link.
  static CObjetDINO* s_pclGetKLObjetDINO(IObjetComposante* piObjet, signed char bFort);
  // The object's component interface, the form above with true.
  static CObjetDINO* s_pclGetKLObjetDINO(IObjetBase* piObjet);
  // A wrapper of the class linked to the component (one reference, strong,
  // no reference taken on the component by this call).
  static CObjetDINO* s_pclAlloue(CClasseDINOExec* pclClasse, IObjetComposante* piObjet);
  // An unlinked wrapper (count and link as the constructor).
  static CObjetDINO* s_pclAlloue(CClasseDINOExec* pclClasse, signed char bFort);
  // The wrapper whose mutex guards this object, with one reference.
  CObjetDINO* pclGetObjetSectionCritique();

  // ---- References and release.
  void vAddRef() override { m_nRef.fetch_add(1); }
  void vRelease() override { LibereReference(nullptr); }
  // One reference; a weak link is made strong first.
  void AjouteReferenceObjet();
  // One reference less; at zero the component side ends and the wrapper
  // goes.
  void LibereReference(CVM* pclVM);
  // The component side ends now, whatever the count; then one reference
  // less.
  void LibereInstance(CVM* pclVM);
  void LibereErreur();
  i32 nGetCompteur() const { return m_nRef.load(); }
  u32 nGetFlags() const { return m_nFlags.load(); }
  bool bLienFaible() const { return (m_nFlags.load() & kFLAG_LIEN_FAIBLE) != 0; }
  bool bOrphelin() const { return (m_nFlags.load() & kFLAG_ORPHELIN) != 0; }

  // ---- Validity and errors.
  // 2, 3, 4 or 5 by the mode bits (kMODE_...); see the top.
  static int s_eVerifieValidite(CObjetDINO* pcl, const CInfoVariable* pclVariable, CXError* pclErreur, int nMode);
  // The object's own answer (veVerifieValidite), or 0 for none.
  static int s_eVerifieValidite(CObjetDINO* pcl, CXError* pclErreur) {
    return pcl != nullptr ? pcl->veVerifieValidite(pclErreur) : 0;
  }
  // Whether the stored error forbids an access of that mode (its copy put
  // into the given error, 5770 or 5798 in front).
  bool bErreur(const CInfoVariable* pclVariable, CXError* pclErreur, int nMode);

  // ---- IKLObjetComposante (the component's call-backs).
  int vnGetVersionIKLObjetComposante() override { return kVERSION_IKL; }
  // The component ends: component, native object and C interface are
  // forgotten (under the general section); a weak wrapper is destroyed.
  void vNotifieLiberationInstance() override;
  void vNotifieInstanceOrpheline() override { m_nFlags.fetch_or(kFLAG_ORPHELIN); }
  // The stored error becomes a copy of the given one at level 3, bit 1 of
  // the flags from bit 0 of n; with a current frame, message 5769 (line,
  // label) in front.
  void vNotifieErreurInstance(IVM* piVM, int n, CXError* pclErreur) override;
  CXError* vpclGetErreur() override { return m_pclErreur.load(std::memory_order_acquire); }
  // The native object when the type is the component's real type and no
  // stored error forbids it; another type: the invalid conversion (111 of
  // the class to the type) in context 175.
  bool vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) override;
  void* vpDumpMemoireDINO(IObjetComposante* piObjet, ITypeDescription* piType, unsigned long nTaille,
                          const wchar_t* pszNom, IDumpMemoire* piDump) override;
  // A call context that carries the section held around the call: that
  // section is left now (CSectionCritiqueDINO).
  void vLibereSectionCritique(CCtxInfo* pclCtx) override;

  // ---- Type.
  int eGetType() override { return TYPE_DINO; }
  unsigned short vwGetFullType(CVM*) override { return 111; }
  // 111 with the class as extra information.
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  const wchar_t* vpszGetNomClasse() override;
  CObjetDINO* vpclAsCObjetDINO(CVM*, CXError*) override { return this; }
  // Itself, one reference more.
  CObjetDINO* vpclGetObjetDINO(CVM*, CXError*) override {
    vAddRef();
    return this;
  }
  using CGeneriqueObjet::vpclGetObjetDINO;
  CGeneriqueObjet* vpiCopie() override {
    vAddRef();
    return this;
  }

  // ---- The faces the machine's native classes use.
  virtual CClasseDINOExec* vpclGetClasseDINO() { return m_pclClasse; }
  virtual IObjetComposante* vpiGetObjetComposante() { return m_piComposante; }
  void* pGetObjetC() const { return m_pObjetC; }
  void* pGetInterfaceC() const { return m_pInterfaceC; }
  // 3 for a usable object; anything else leaves it unused (the error
  // filled).
  virtual int veVerifieValidite(CXError* pclErreur) { return s_eVerifieValidite(this, nullptr, pclErreur, 0); }
  // Whether the object's component writes and reads the object itself in
  // a format (ISerialiseObjetComposante::EFormat: 1 XML, 2 binary, 3 JSON).
  bool vbSerialisationSpecifique(int eFormat) override {
    return bSerialisationSpecifique(static_cast<ISerialiseObjetComposante::EFormat>(eFormat));
  }
  bool bSerialisationSpecifique(ISerialiseObjetComposante::EFormat eFormat);
  // A property of the object: its getter pushes into the slot, its setter
  // takes the slot (the machine's property calls).
  virtual bool vbEmpilePropriete(const STElementDINO& clPropriete, CSLevel* pclNiveau, CVM* pclVM,
                                 CXError* pclErreur);
  virtual bool vbAffectePropriete(const STElementDINO& clPropriete, CSLevel* pclNiveau, CVM* pclVM,
                                  CXError* pclErreur);
  // The element of an accessor at the indexes (one reference), null when
  // none (piGetSubElem).
  virtual CGeneriqueObjet* vpclGetSousElementAccesseur(const STElementDINO& clAccesseur, CIndiceSubElem& clIndices,
                                                       CVM* pclVM, CXError* pclErreur);
  // The named attribute as a language object (pclGetAttribut).
  virtual CGeneriqueObjet* vpclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur);
  // The interface of the accessor of that record index (one reference),
  // null when none (piGetAccesseurIndiceDirect).
  virtual IObjetBase* vpiGetAccesseurIndice(int nIndice, CVM* pclVM, CXError* pclErreur);
  // Declares the object (and through its class its members) in a memory
  // dump under a name; the block declared comes back in pEnregistrement.
  virtual bool vbDumpMemoire(const wchar_t* pszNom, IDumpMemoire& clDump, void*& pEnregistrement, CVM* pclVM,
                             CXError* pclErreur);
  bool bDumpMemoire(const wchar_t* pszNom, IDumpMemoire& clDump, void*& pEnregistrement, CVM* pclVM,
                    CXError* pclErreur) {
    return vbDumpMemoire(pszNom, clDump, pEnregistrement, pclVM, pclErreur);
  }
  // What a native function receives for the object when its parameter
  // names a class: the native object, whether it is in error, its base
  // interface (declared type 133; lent, as the native object is: the
  // component object the language object holds keeps it).
  virtual void* vpGetAdresseNative() { return m_pObjetC; }
  virtual bool vbErreur() { return m_pclErreur.load(std::memory_order_acquire) != nullptr; }
  virtual IObjetBase* vpiGetObjetBaseNatif();

  // The object's own record in a debugger dump (CClasseDINODump.cpp).
  static int s_eSauveDumpDebogage(CDumpBuffer& clBuffer, CObjetDINO* pcl);

  // ---- Value operations.
  // The object pushes itself (type 111, one reference for the slot).
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpileDirect(CSLevel* pclNiveau) override;
  // ---- Assignment and copies (CObjetDINOAffecte.cpp).
  // s_bAffecte with no variable storage, no attributes and the caller's
  // flags; vbForceCopie with flags 1.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // The slot's value assigned to the object, read in this order: the
  // variant of the variant member class; another component object (an
  // orphan of the same class is adopted by the variable whose memory
  // pbyVariable is, when given; else copied by the machine; 2420 for none);
  // a data-file name for the engine's record class; the default property
  // for plain values; the member-by-member mapping (3303 with the class
  // name when nothing fits).
  static bool s_bAffecte(CObjetDINO* pclDestination, unsigned char* pbyVariable,
                         const CListeAttributCommun* pclAttributs, CSLevel* pclNiveau, CVM* pclVM,
                         CXError* pclErreur, unsigned int nFlags);
  // Typed memory holding a wrapper pointer takes the wrapper by reference
  // (the one held loses a reference, the new one gains one); always true.
  static bool s_bCopieReferenceInstance(unsigned char* pbyMemoire, CObjetDINO* pcl, CVM* pclVM);
  // Copy by value into typed memory: an unusable source empties the memory;
  // else the usable wrapper held there receives the source's contents
  // (false, no error, when there is none).
  static bool s_bCopieInstance(unsigned char* pbyMemoire, CObjetDINO* pcl, CVM* pclVM, CXError* pclErreur);
  // On the default property, inside the object's section (3304 without a
  // machine).
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  // Through the machine's reset of native objects.
  bool vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  static bool s_bCreeInstance(CObjetDINO* pcl, CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur);
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  // The component's base interface (one reference), null without one.
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;
  // The interface of the class's procedure-call accessor (kind 12); 1056
  // when the class has none.
  IObjetBase* piGetObjetAppelProcedure(CVM* pclVM, CXError* pclErreur);
  // Told to the component (version 8 or more) before a variable adopts the
  // orphan object; the orphan flag goes.
  void AvantAdoptionOrpheline(CVM* pclVM, const CListeAttributCommun* pclAttributs);
  bool bAutoriseCopieCollectionVersTableau();
  // The size the language's dimension function reports.
  static int s_nGetDimension(CObjetDINO* pcl);
  virtual int vnGetDimension(CVM* pclVM, CXError* pclErreur);

  // ---- Sub-elements, properties, accessors (CObjetDINOSousElement.cpp).
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  // The element that one or two indices designate through the accessor
  // (none: the implicit one for that count); one reference, null with the
  // error.
  CGeneriqueObjet* piGetSubElem(CIndiceSubElem& clIndices, const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                CXError* pclErreur);
  CGeneriqueObjet* vpclGetSousElementGenerique(const CNomStandard& clNom, EOperateurPropriete eOperateur, CVM* pclVM,
                                               CXError* pclErreur) override;
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;
  CGeneriqueObjet* pclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur);
  // Property number n of the class (a property object, one reference).
  CGeneriqueObjet* piCreePropriete(int nPropriete, CXError* pclErreur);
  // A new accessor object for accessor number n; every call makes a new
  // one.
  CObjetAccesseurDINO* piGetAccesseurIndice(int nAccesseur, CVM* pclVM, CXError* pclErreur);
  // The accessor's interface itself (one reference).
  virtual IObjetBase* piGetAccesseurIndiceDirect(int nAccesseur, CVM* pclVM, CXError* pclErreur);
  // The code-too-recent error of a missing accessor (element kind 5, the
  // location) with the debug line naming component, class, number and the
  // class's accessor count.
  void __ErreurAccesseurIndice(int nAccesseur, int nLieu, CXError* pclErreur);
  // A property or an accessor by name or by name hash (null, no error,
  // when none).
  CGeneriqueObjet* __pclCreeProprieteOuAccesseur(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur);
  CGeneriqueObjet* __pclCreeProprieteOuAccesseurHash(unsigned int nHash, CVM* pclVM, CXError* pclErreur);

  // ---- FOR EACH over the object's elements.
  // A new iterator over the accessor given, else the class's implicit
  // loop accessor for the loop variable's type (the variant member class
  // asks its variant); the loop's filters are applied first
  // (CObjetDINOPourTout.cpp). Null with the error: 3306 (class) when the
  // class has no loop accessor, 3307 (type, class) with a typed loop
  // variable.
  CGeneriquePourTout* pclCreePourTout(STInfoInitParcours& stInfo, const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                      CXError* pclErreur);

  // ---- Collection, array and container views (CObjetDINOVue.cpp;
  // adapters released with CManipuleAccesseur::s_Libere). The accessor
  // given, else the class's implicit one; null when the accessor is of no
  // kind the view takes, gives no interface (the machine's error stands)
  // or, for the modifiable views, has no modifiable interface. The views
  // report no error of their own: their callers report a missing view.
  // Implicit one-index accessor: 4, 16 a collection; 8, 17 a keyed one.
  CGeneriqueCollection* pclCreeCollection(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur);
  // Implicit two-index accessor: 5, 18 and 9, 19, modifiable only.
  CGeneriqueTableau* pclCreeTableau(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur);
  // Implicit one-index accessor: 4, 16, 8, 17 and the dictionaries 14, 21.
  // The holder releases what it held and takes the new view (or null):
  // 1 when it holds one, 0 when not, 2 when there is no accessor at all;
  // for any other kind the holder is left alone (1 when it holds one).
  int eCreeCollectionModifiable(CGeneriqueCollectionModifiable*& pclTenue, const CInfoAccesseurDINO* pclAccesseur,
                                CVM* pclVM, CXError* pclErreur);
  // Implicit two-index accessor, else the one-index one: 4, 16, 5, 18, 8,
  // 17, 9, 19.
  CGeneriqueConteneur* pclCreeConteneur(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur);
  // Implicit two-index accessor first; when that gives no modifiable view,
  // the one-index one (also the dictionaries 14, 21).
  CGeneriqueConteneurModifiable* pclCreeConteneurModifiable(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                            CXError* pclErreur);
  // Only when the slot holds an accessor value of this same accessor
  // (type 109): as the modifiable container.
  CGeneriqueConteneurConcatenable* pclCreeConteneurConcatenable(const CInfoAccesseurDINO* pclAccesseur,
                                                                CSLevel* pclSource, CVM* pclVM, CXError* pclErreur);

  // The adapters of one accessor, by the component interface its kind
  // gives (null when none). The plain makers give the modifiable adapter
  // when the component offers a modifiable interface; the Modifiable ones
  // give only that. Arrays get the row collection adapter of the class's
  // implicit one-index accessor when it is a collection.
  CManipuleCollection* __pclCreeCollection(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur);
  CManipuleCollectionModifiable* __pclCreeCollectionModifiable(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                               CXError* pclErreur);
  CManipuleCollectionCle* __pclCreeCollectionCle(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                 CXError* pclErreur);
  CManipuleCollectionCleModifiable* __pclCreeCollectionCleModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                     CVM* pclVM, CXError* pclErreur);
  CManipuleTableau* __pclCreeTableau(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur);
  CManipuleTableauModifiable* __pclCreeTableauModifiable(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                         CXError* pclErreur);
  CManipuleTableauCle* __pclCreeTableauCle(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur);
  CManipuleTableauCleModifiable* __pclCreeTableauCleModifiable(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                               CXError* pclErreur);
  CManipuleDictionnaireModifiable* __pclCreeDictionnaireModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                   CVM* pclVM, CXError* pclErreur);

  // ---- Serialisation: registers the object with the serialiser.
  int veSerialise_USC(CSerialise* pclSerialise, int nOptions) override;
  int veDeserialise_USC(CSerialise* pclSerialise) override;
  // The object copied into a dynamic value: a component whose object face
  // is a variant object of the machine gives that variant object (shared
  // when bPartage and nobody else holds it, else a copy), type 143; any
  // other component a clone made by the machine (no clone: false, the
  // error filled), type 111 holding the clone's component; no object:
  // type 111 holding none. The type word loses its flags 0x100 and 0x400.
  static bool s_bCloneVersVariant(CObjetDINO* pcl, CAny& clValeur, signed char bPartage, CVM* pclVM,
                                  CXError* pclErreur);

 protected:
  ~CObjetDINO() override;
  // Links the wrapper to the component: the link set on the component, the
  // component, its native object and C interface recorded.
  void _Lie(IObjetComposante* piObjet);
  // Ends the component side (the caller holds the general section).
  void _TermineComposante(CVM* pclVM);
  bool __bIncrementeDefaut(bool bIncremente, CVM* pclVM, CXError* pclErreur);

 private:
  CClasseDINOExec* m_pclClasse;             // not owned
  IObjetComposante* m_piComposante = nullptr;  // null once released
  void* m_pObjetC = nullptr;                // vpGetObjetC at link time
  void* m_pInterfaceC = nullptr;            // vpGetInterfaceC at link time
  // Owned. Replaced and read under m_mutexErreur; its absence is read
  // without it (the validity checks' common case).
  std::atomic<CXError*> m_pclErreur{nullptr};
  // Guards the stored error alone (a leaf: nothing else is taken while it
  // is held): validity checks read it without the object's section while
  // the component replaces it from another thread.
  mutable std::mutex m_mutexErreur;
  std::atomic<i32> m_nRef;
  std::atomic<u32> m_nFlags;
};

class CObjetDINOValeur final : public CObjetDINO {
 public:
  static constexpr int kPOOL = recyclage::POOL_OBJET_DINO_VALEUR;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetDINOValeur>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetDINOValeur>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetDINOValeur>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CObjetDINOValeur>::Libere(p, n); }

  using CObjetDINO::CObjetDINO;
  // Pushes the default property's value instead of the object.
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // Itself with one reference when the class is its own, else null.
  CObjetDINO* vpclGetObjetDINO(CClasseDINO* pclClasse) override;
  using CObjetDINO::vpclGetObjetDINO;

 protected:
  ~CObjetDINOValeur() override = default;
};

}  // namespace vj
