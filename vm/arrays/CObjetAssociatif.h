// CObjetAssociatif: the language's associative array. Keys are dynamic
// values converted to one declared key type; values are typed memory of the
// declared value type. The object is at once the description of its type
// (CAssociatifCommun, its primary base: each array carries its own copy) and
// the table that holds the entries.
//
// Two variants, chosen at allocation by bit 30 of the options:
//   CObjetAssociatifSansDoublon  a key at most once; a missing key reads as
//                                the declared default value
//   CObjetAssociatifAvecDoublon  a key may occur several times; occurrences
//                                are numbered from 1 in order of addition
//
// The table: one block of `capacity` entries and a bucket array of a prime
// count (CHashTableBounce's table: 193, 389, 769, ...), the buckets and
// each entry's whole hash after them (in the entry block, after the
// entries, for a table below 32 MB). Links are 32-bit index + 1, so that
// 0 means none. An entry:
//   u32   next in chain   (free entry: next free)
//   u32   previous in chain; the chain's first entry holds its chain's last
//         one (a chain of one points to itself); 0xFFFFFFFF a free entry
//   u32   next in order (newer), 0 for the newest
//   u32   previous in order (older), 0 for the oldest
//   CAny  given key (as the caller gave it)
//   CAny  prepared key (converted and prepared: hashing and equality)
//   ...   the value (value size bytes, 8-aligned)
// A new array holds 8 entries in 193 buckets; growth takes the next prime
// and half of it as the new capacity (194 with 389, 384 with 769, ...). The
// free list reuses the most recently freed entry first. Entries never move
// inside the block, except when it grows (copied byte for byte). An entry is
// built when it is first taken: the entries never taken, at the end of the
// block, end the free list in index order and are not touched before.
//
// Keys: every key that enters the array is prepared (bPrepareCle): converted
// to the key type, then, for text keys with options & 0x117, prepared by the
// text options (trim, case, accents, punctuation). Two prepared keys are
// equal when their type words are equal and the language's equality says
// so; integer and text keys without options compare their bytes directly,
// with the same result.
//
// Locking: the array's recursive mutex is entered by the access check only
// while several language threads run, and then only for a synchronised
// array (bit 29) or on request (0x4); two arrays lower address first. The
// table primitives run under the caller's access.
//
// Life: reference count of the description base, atomic while several
// threads run. The last release clears the array (values finalised: strings
// released, instances destroyed) before destroying it, with or without a
// machine.
#pragma once

#include <cstddef>
#include <mutex>

#include "vm/arrays/CReleasableWaitableRefMutex.h"

#include "util/any/CAny.h"
#include "util/containers/HashPrimes.h"
#include "util/platform/VJTypes.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/FaceObjetBase.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CComparaison.h"

namespace vj {

class CDumpBuffer;
class CDumpMemoire;
class IGestType;

class CIndiceSubElem;
class CSerialise;
class CSLevel;
class CVariable;
class CPourToutTableauAssociatif;
class CXTriIndirect;
class CTriAssociatifBase;
class CObjetProcedure;
struct STTabAny;

class CObjetAssociatif : public CAssociatifCommun,
                         public CGeneriqueObjet,
                         public CGeneriqueConteneurModifiable,
                         public CGeneriqueCollectionModifiable {
 public:
  // Options word.
  static constexpr u32 kOPT_SYNCHRONISE = 0x20000000;
  static constexpr u32 kOPT_DOUBLONS = CAssociatifCommun::kOPT_DOUBLONS;
  static constexpr u32 kOPT_TEXTE = CAssociatifCommun::kOPT_TEXTE_CLE;
  // Request bits of the access check.
  static constexpr unsigned int kDEMANDE_ERREUR = 0x1;
  static constexpr unsigned int kDEMANDE_ECRITURE = 0x2;
  static constexpr unsigned int kDEMANDE_SECTION = 0x4;
  static constexpr u32 kLIBRE = 0xFFFFFFFF;  // previous-in-chain link of a free entry
  static constexpr int kCAPACITE_MIN = 8;
  static constexpr int kINDICE_PREMIER_PREMIER = 3;  // the first prime tried (193)
  // Modes of bParcoursElement.
  static constexpr int kPARCOURS_BLOC = 0;
  static constexpr int kPARCOURS_CROISSANT = 1;
  static constexpr int kPARCOURS_DECROISSANT = 2;
  static constexpr int kPARCOURS_DEBUT = 0x100;

  struct STEnteteElement {
    u32 nSuivantChaine;
    u32 nPrecedentChaine;
    u32 nSuivantOrdre;
    u32 nPrecedentOrdre;
    CAny clCleOrigine;
    CAny clCle;
  };

  // ---- Allocation and life.
  // The variant of bit 30 of nOptions (of the description's options when
  // nOptions is -1); a copy of the description, then nOptions as options
  // (unless -1). Count 1, no table yet.
  static CObjetAssociatif* s_pclAlloueTableauAssociatif(const CAssociatifCommun* pclDescription, i64 nOptions);
  // The same with the description's options, then bInit; null (released)
  // with the error on failure.
  static CObjetAssociatif* s_pclAlloueTableauAssociatif(const CAssociatifCommun* pclDescription,
                                                        CXError* pclErreur);
  // Value size, empty table, key type check (3209), default value
  // normalised.
  bool bInit(CXError* pclErreur);
  // A declaration completed at run time (CObjetTableauDescription.cpp):
  // slot 0 the options, 1 the second word (the capacity), 2 the key type
  // (an EMPTY slot keeps the description's), slots from 4 on the element
  // type; false with the error of an unreadable slot.
  bool bPrepareDescription(const CAssociatifCommun& clSource, CSLevel* tabNiveau, int nNb, CVM* pclVM,
                           CXError* pclErreur);
  // A new associative array of the description (initial size from slot 3,
  // -1 when EMPTY) prepared from the slots and initialised; one reference
  // for the caller, null on failure (the object destroyed).
  static CObjetAssociatif* s_pclConstruitTableauVariable(const CAssociatifCommun& clSource, CSLevel* tabNiveau,
                                                         int nNb, CVM* pclVM, CXError* pclErreur);
  // Identical value types; else 2337.
  bool bVerifieDescription(const CAssociatifCommun* pclDescription, CXError* pclErreur) const;
  // (Final: a holder that knows the array takes its reference without the
  // virtual call.)
  void vAddRef() final;
  void vRelease() final;
  // One release; at zero the array is cleared with the machine, then
  // destroyed. The new count.
  i32 LibereReference(CVM* pclVM);

  // ---- Access check: 0 usable, 1 null (2301 under kDEMANDE_ERREUR); the
  // section entered stays in the holder.
  static int s_eValideAcces(const CObjetAssociatif* pcl, unsigned int nDemande, XISectionCritiqueRelease& clSection,
                            CVM* pclVM, CXError* pclErreur);
  // Two arrays: 0, 1 the first null, 3 the second null.
  static int s_eValideAcces(const CObjetAssociatif* pcl1, unsigned int nDemande1, const CObjetAssociatif* pcl2,
                            unsigned int nDemande2, XISectionCritiqueReleaseDouble& clSection, CVM* pclVM,
                            CXError* pclErreur);

  // ---- Table primitives (the caller holds the access).
  // Converts the key in place to the key type and prepares its text; false
  // with the invalid conversion error (the key may then be changed).
  bool bPrepareCle(CAny& clCle, CXError* pclErreur) const {
    // A key of the key type that no text option rewrites is prepared as it is.
    const u32 wCle = nGetTypeCle();
    if (clCle.nGetTypeCode() == wCle && ((nGetOptions() & kOPT_TEXTE) == 0 || (wCle != 16 && wCle != 19))) return true;
    return __bPrepareCle(clCle, pclErreur);
  }
  // A new entry for the keys (copied); the address of its value, zeroed,
  // which the caller initialises.
  unsigned char* _pbyAjouteElement(const CAny& clCle, const CAny& clCleOrigine);
  // Unlinks entry n (the value is the caller's to finalise).
  void __SupprimeElement(int n);
  // Deletes the entries of a key (every occurrence with duplicates, at most
  // one without), their values finalised; nNb grows by the number deleted.
  void __SupprimeElement(const CAny& clCle, int& nNb, CVM* pclVM);
  // The n-th (from 0) entry of the key, or -1; pnTrouve receives the number
  // of equal entries met when asked.
  int _nChercheElement(const CAny& clCle, int n, int* pnTrouve) const;
  int _nCompteElement(const CAny& clCle) const;
  u32 __nCalculeCleHash(const CAny& clCle) const { return __nAlveole(__nHashCle(clCle)); }
  // Rebuilds every chain walking the order.
  void __RehashElement();
  // The entries take the order of the table (nCompte entries in use).
  void __ReordonneElement(const int* pnIndice);
  // Empties the array: values finalised, keys destroyed, initial size.
  void SupprimeTout(CVM* pclVM);
  // A copy of another array of an identical description (3210 otherwise,
  // the target unchanged): same entries, chains, order and free list.
  bool bCopie(const CObjetAssociatif* pclSource, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  // Rebuilds the blocks for n entries, all free (count and order kept:
  // the caller cleared the array).
  bool PrepareTableauDeserialisation(int n);
  const CAny* pclGetCleOrigine(int n) const { return &__pstEntete(n)->clCleOrigine; }
  const CAny* pclGetCle(int n) const { return &__pstEntete(n)->clCle; }
  static void __RecopieCle(CAny& clCible, const CAny& clSource);
  unsigned char* pbyGetValeur(int n) const { return m_pbyElements + static_cast<std::size_t>(n) * m_nTailleEntree + sizeof(STEnteteElement); }
  STEnteteElement* __pstEntete(int n) const {
    return reinterpret_cast<STEnteteElement*>(m_pbyElements + static_cast<std::size_t>(n) * m_nTailleEntree);
  }
  // Fills an indirect sort's index table with the entries in order; the
  // count.
  int nConstruitTableauTri(CXTriIndirect& clTri) const;
  // Compares the values / the prepared keys (through the data of their
  // dynamic values) of entries i and j; false when an entry is not in use.
  using PFN_Compare = CComparaison::PFN_Compare;
  bool bCompareValeur(int i, int j, int& nResultat, PFN_Compare pfn, const CComparaison::CParametre& st) const;
  bool bCompareCle(int i, int j, int& nResultat, PFN_Compare pfn, const CComparaison::CParametre& st) const;
  // Two prepared keys are one key: same full type word, and the language's
  // equality (options 0) says so.
  static bool __s_bCleEgale(const CAny& a, const CAny& b);

  // The walk: see CObjetAssociatifParcours.cpp.
  bool bParcoursElement(int nMode, int& nCurseur, const CAny* pclFiltre, int& nCourant, unsigned char*& pbyValeur,
                        CGeneriqueObjet* pclVariableCle, CVM* pclVM, CXError* pclErreur);
  // The cursor the walk of that mode (ascending or descending) takes after
  // the entry n in use, as bParcoursElement leaves it there: -1 at the end.
  int nCurseurApres(int nMode, int n, const CAny* pclFiltre) const;

  // ---- Variant operations (key prepared, given key as given).
  // A temporary variable over the value (one reference), or null with the
  // error.
  virtual CVariable* vpclGetElement(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM, CXError* pclErreur) = 0;
  virtual CVariable* vpclGetElementIndice(const CAny& clCle, int n, CXError* pclErreur) = 0;
  virtual CVariable* vpclGetElementAffectation(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                               CXError* pclErreur) = 0;
  virtual CVariable* vpclGetElementAffectationIndice(const CAny& clCle, int n, CVM* pclVM, CXError* pclErreur) = 0;
  // The memory of the value an assignment by key writes (the entry found
  // or added, as vpclGetElementAffectation finds it), or null with the
  // error.
  virtual unsigned char* vpbyGetValeurAffectation(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                                  CXError* pclErreur) = 0;
  // Adds an entry (mode 1: an existing key without duplicates is 3208;
  // mode 0: left as it is); ppclVariable receives a variable over the new
  // value when given.
  virtual bool vbInsereElement(CVariable** ppclVariable, const CAny& clCle, const CAny& clCleOrigine, int nMode,
                               CVM* pclVM, CXError* pclErreur);
  virtual bool vbEmpileElement(CSLevel* pclNiveau, const CAny& clCle, CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool vbEmpileElement(CSLevel* pclNiveau, const CAny& clCle, int n, CVM* pclVM, CXError* pclErreur);
  virtual int vnGetOccurrence(const CAny& clCle, CVM* pclVM) = 0;
  bool bDoublons() const { return (nGetOptions() & kOPT_DOUBLONS) != 0; }

  // ---- Object model.
  static constexpr int kFAMILLE = 11;
  int eGetType() override { return TYPE_ASSOCIATIF; }
  // The face components receive, one reference more.
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  IObjetBase* vpiGetObjetBase();
  // The array into a dynamic value of type 108 (its face): itself with one
  // more reference when bPartage and it is held once, else a copy; a null
  // array gives a null object.
  static bool s_bCloneVersVariant(CObjetAssociatif* pcl, CAny& clValeur, bool bPartage, const wchar_t* pszNom,
                                  CVM* pclVM, CXError* pclErreur);
  unsigned short vwGetFullType(CVM*) override { return 62; }
  int veGetFamille() { return 11; }
  bool vbEmpileDirect(CSLevel* pclNiveau) override;
  CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) override;
  // The FOR EACH iterator (the key variable receives each key; may be
  // null); null with the error.
  CGeneriquePourTout* pclCreePourTout(STInfoInitParcours& stInfo, CGeneriqueObjet* pclVariableCle, CVM* pclVM,
                                      CXError* pclErreur);

  // ---- Language operations (CObjetAssociatifOperations.cpp).
  // Element access by an index list: 0 done, 1 failed, 3 further indices
  // apply to the value.
  int eEmpileElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  int eAffecteElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // The element of an integer key (a slot of a 32- or 64-bit integer that
  // holds nothing to release) assigned a number the value type takes as it
  // stands, under the access check, without an index list: 0 done, 1
  // failed (the error set), 2 not such a case (nothing done: the general
  // road's).
  int eAffecteEntierDirect(const CSLevel* pclCle, const CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  // Its roads other than the integer key's while one thread runs (aby the
  // value converted to the element's type w; bEntier: the integer key's
  // road under the access check first), out of line: the frame of the
  // first road holds none of theirs.
  [[gnu::noinline]] int __eAffecteEntierSuite(const CSLevel* pclCle, const unsigned char* aby, u16 w, bool bEntier,
                                              CVM* pclVM, CXError* pclErreur);
  // An element reference (or the value's own sub-element when further
  // indices apply); null with the error.
  CGeneriqueObjet* pclGetAccesElement(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // The key read from a slot, prepared; the given key read again when
  // asked.
  bool _bConstruitCle(CSLevel* pclNiveau, CAny& clCle, CAny* pclCleOrigine, CVM* pclVM, CXError* pclErreur) const;
  // For the indices after a key held by an element reference: 3 the index
  // belongs to the value; else nIndice = first index - 1 and 0 (one index)
  // or 3 (more).
  int ePrepareAccesSousElement(CIndiceSubElem& clIndices, int& nIndice, CVM* pclVM, CXError* pclErreur);
  // An index list from its first index: the key read (an immediate integer
  // makes a 32-bit integer key) and prepared, the given key kept; then 0
  // the element is designated (with nOccurrence from 0 when a second index
  // gave one, else -1), 3 further indices apply (to the value when
  // nOccurrence is -1), 1 failure.
  int __ePrepareAccesSousElement(CIndiceSubElem& clIndices, CAny& clCle, CAny& clCleOrigine, int& nOccurrence,
                                 CVM* pclVM, CXError* pclErreur);
  // The key read from the key slot and prepared, an entry added (mode 1:
  // an existing key without duplicates is 3208), then assigned from the
  // value slot (none: left initialised).
  bool bInsereElement(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur);
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereElementVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeElement_USC(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int& nNb) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  int vnGetNbElement_USC() const override { return m_nNbElement; }
  CGeneriqueObjet* vpclGetObjetVue() override { return this; }
  // Hands itself to the constructor, after the access check (0x7) into
  // the constructor's guard.
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  bool bAffectationDirecte(CSLevel* pclNiveau, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  bool bCopieValeur(const STTabAny& tab, bool bConserve, CVM* pclVM, CXError* pclErreur);
  u32 veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) override;
  // The serialiser's writer / reader of associative arrays: 0 or kVE_ECHEC.
  u32 veSerialise_USC(CSerialise* pclSerialise, int nFlags);
  u32 veDeserialise_USC(CSerialise* pclSerialise);
  // The language type of values or keys that the information functions of
  // associative arrays and containers answer for a type word.
  static i32 s_nTypeLangage(u16 wType, CVM* pclVM);
  // The type definition object of a type (reflection) into a dynamic value
  // of type 111; false when reflection gives none.
  static bool s_bDefinitionType(const CTypeCommun& clType, CAny& clResultat, CVM* pclVM, CXError* pclErreur);
  // Information of kind nGenre into clResultat (unchanged for other kinds):
  // 1 dimensions, 2 and 7 count, 3 value type, 4 value size, 5 values'
  // size, 10 duplicates, 11 key type, 12 the value type's definition,
  // kINFO_ATTRIBUT the declaration attribute named pszNom, kINFO_MEMOIRE
  // the memory held.
  static constexpr int kINFO_ATTRIBUT = 0x1000001;
  static constexpr int kINFO_MEMOIRE = 0x6AA3BD77;
  void TableauInfo(int nGenre, const wchar_t* pszNom, CAny& clResultat, CVM* pclVM, CXError* pclErreur);
  // Copies and prepares the key, adds an entry (mode 1) and answers its
  // value's address; null with the error.
  unsigned char* pbyInsereElement(const CAny& clCle, CVM* pclVM, CXError* pclErreur);

  // ---- Sorts (CTriAssociatif.cpp): 0, kVE_ECHEC, kVE_NON_OFFERT.
  u32 veTrieElementCle_USC(bool bCroissant, int nColonne, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieElementValeur_USC(bool bCroissant, int nColonne, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  // 0x80000003 when the members cannot be read by the machine's
  // preparation; a text that holds no criterion sorts nothing.
  u32 veTrieMembre_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM, CXError* pclErreur) override;
  // Each comparison calls the procedure (value 1, key 1, value 2, key 2)
  // on the machine its delegate runs on; its failure fails the sort.
  u32 veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) override;
  // The common steps of a sort: quicksort of the index table, then the
  // order taken; false when a comparison failed.
  bool __bTrieElement(CTriAssociatifBase& clTri, CVM* pclVM, CXError* pclErreur);

  // ---- Memory dump: the array as a zone of kind kZONE_CONTENEUR (value
  // size times count) under the name, then each value in block order as
  // "name[n]", used by the zone. The zone's address.
  static constexpr int kZONE_CONTENEUR = 16;
  void* pDumpMemoire_USC(const wchar_t* pszNom, CDumpMemoire& clDump);

  // ---- Debugger dumps: the array's value record (section, description,
  // count, entries; empty when null, not readable or met already in this
  // dump); 0 or the first failure of an entry's record.
  static int s_eSauveDumpDebogage(CDumpBuffer& clBuffer, CObjetAssociatif* pcl, IGestType* piGestType);

  // ---- State.
  int nGetNbElement() const { return m_nNbElement; }
  int nGetCapaciteTable() const { return m_nCapacite; }
  u32 nGetNbAlveole() const { return m_nNbAlveole; }
  u32 nGetTeteLibre() const { return m_nTeteLibre; }
  int nGetPremier() const { return m_nPremier; }
  int nGetDernier() const { return m_nDernier; }
  int nGetTailleValeur() const { return m_nTailleValeur; }
  CReleasableWaitableRefMutex* pclGetSection() { return m_pclSection; }
  // An entry in use (not free).
  bool bEntreeUtilisee(int n) const { return n >= 0 && n < m_nNbPret && __pstEntete(n)->nPrecedentChaine != kLIBRE; }
  // The walks over the array in progress (each iterator from its start to
  // its end, under the array's lock where the array has one): when a
  // growth moves the entries, the element views of each follow them; an
  // entry removed that was a walk's next one gives it the entry after; when
  // every entry goes with its block (SupprimeTout, bCopie, a
  // deserialisation's fresh table), each walk forgets its element and ends.
  void InscritParcours(CPourToutTableauAssociatif* pcl);
  void RetireParcours(CPourToutTableauAssociatif* pcl);

 protected:
  CObjetAssociatif() = default;
  ~CObjetAssociatif() override;

  // The whole hash of a prepared key; its bucket.
  // (Inlined where the table's lookups are: an integer key's hash is a
  // few instructions, and the general course is a call of its own.)
  [[gnu::always_inline]] u32 __nHashCle(const CAny& clCle) const;
  u32 __nAlveole(u32 nHash) const { return CHashSizes::nModulo(nHash, m_nNbAlveole, m_nInverseAlveole); }
  // _nChercheElement for a key whose whole hash is known.
  int __nChercheElement(const CAny& clCle, u32 nHash, int n, int* pnTrouve) const;
  // The insertion of the base (vbInsereElement) for a key whose whole hash
  // is known.
  bool __bAjouteElement(CVariable** ppclVariable, const CAny& clCle, const CAny& clCleOrigine, u32 nHash, CVM* pclVM,
                        CXError* pclErreur);
  // The value's memory of the entry added last.
  unsigned char* __pbyValeurDerniere() { return pbyGetValeur(m_nDernier); }
  // Pushes the value of entry n as a temporary variable over it would.
  bool __bEmpileValeur(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The temporary variable over the value of entry n, its caller owning one
  // reference: the kept one taken again when it can be (see
  // m_pclVariableGardee), else a new one (__pclVariableNeuve).
  CVariable* __pclVariable(int n);
  // __bEmpileValeur's push through the temporary variable, out of line: the
  // plain values' push stays inline in the lookups.
  [[gnu::noinline]] bool __bEmpileParVariable(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  // A key just written into an entry of the block: one that may own
  // something (not empty, of no fixed-size kind) marks the block.
  void __NoteCle(const CAny& clCle) {
    if (nTailleKindFixe(clCle.nGetTypeCode()) == 0 && clCle.nGetTypeCode() != 0) m_bClesAFin = true;
  }
 private:
  bool __bInit(int nCapacite);
  void __AgranditTableau();
  // Every walk in progress forgets its element and ends (the entries and
  // their block are about to go).
  void __OublieParcours() noexcept;
  // Entry n appended to the chain of its bucket (from its hash word, or
  // the bucket given, of the present bucket count).
  void __ChaineElement(int n);
  void __ChaineElement(int n, u32 nAlveole);
  // Frees a block of nCapacite entries, nPret of them built, and its
  // bucket words (their own block when bMotsApart); the values in use
  // finalised when bValeurs, the keys that own something ended when bCles
  // (the block's m_bClesAFin: without it no entry is read).
  void __LibereBlocs(unsigned char* pby, int nCapacite, int nPret, u32* pnAlveoles, bool bMotsApart, CVM* pclVM,
                     bool bValeurs, bool bCles);
  // Entry n, never taken before, built as a free entry: empty keys, the
  // free list's link to the next index.
  void __ConstruitEntree(int n);
  bool __bCleEgale(const CAny& a, const CAny& b) const;
  bool __bPrepareCle(CAny& clCle, CXError* pclErreur) const;
  unsigned char* __pbyAjouteElement(const CAny& clCle, const CAny& clCleOrigine, u32 nHash);
  // The two halves of an add: the free entry taken (the block grown when
  // none is; throws std::bad_alloc), then, once its keys are in, the entry
  // linked to its chain and the order, counted, its value zeroed.
  int __nPrendEntree();
  // Entry n, never taken, is about to be built: the pages of a large
  // block's next slice asked of the system ahead (see the source).
  void __PeupleAvance(int n) noexcept;
  [[gnu::noinline]] void __PeupleTranche(int n) noexcept;
  // The first entry never taken (the free list's head names it) built with
  // both keys of the integer key nCle of the key type wCle; its number.
  int __nPrendNeuveEntier(u16 wCle, u64 nCle) noexcept;
  unsigned char* __pbyLieEntree(int n, u32 nHash);
  unsigned char* __pbyLieEntree(int n, u32 nHash, u32 nAlveole);
  // The value's memory of the integer key nCle of the key type wCle (4 or 8
  // bytes, an integer code), given as it stands, in an array of one entry a
  // key whose values need no initialisation: found, its given key set, or
  // added with both keys; null with the error when memory runs out, 1 in
  // *pbDecline (nothing done) when a key of the entry found releases
  // something (the caller then takes the general road).
  unsigned char* __pbyValeurAffectationEntier(u16 wCle, u64 nCle, bool* pbDecline, CXError* pclErreur);
  // Its add of a key not found, into a free entry already built (a removed
  // one) or after a growth: null with the error when memory runs out.
  [[gnu::noinline]] unsigned char* __pbyAjouteEntier(u16 wCle, u64 nCle, u32 nHash, CXError* pclErreur);
  void __FixeAlveoles(u32 nNb, u32 nIndicePremier);
  void __NormaliseValeurDefaut();
  // A new temporary variable over the value of entry n, kept in
  // m_pclVariableGardee (in place of a kept one no one else holds) when it
  // can be.
  [[gnu::noinline]] CVariable* __pclVariableNeuve(int n);

  CReleasableWaitableRefMutex* m_pclSection = CReleasableWaitableRefMutex::s_pclCree();  // one reference
  unsigned char* m_pbyElements = nullptr;
  // The first walk in progress (InscritParcours), linked by the iterators.
  CPourToutTableauAssociatif* m_pclParcours = nullptr;
  i32 m_nCapacite = 0;
  // Entries built (links and keys set), from the first one: those after
  // them are free, their bytes untouched, and end the free list in index
  // order, so that each is built when first taken.
  i32 m_nNbPret = 0;
  i32 m_nNbElement = 0;
  u32 m_nTailleValeur = 0;
  bool m_bInitValeur = false;   // a new value needs more than the zeros it starts with
  bool m_bValeurSimple = false;  // a value pushes without a variable over it
  // Some key written into the block (prepared or given) may own something:
  // set by every write of a key by another road than the integer keys'
  // (__NoteCle), cleared with a new block. Without it the block's end reads
  // no entry for its keys (each of a fixed-size kind, or empty, ends as
  // nothing).
  bool m_bClesAFin = false;
  std::size_t m_nTailleEntree = 0;
  u32* m_pnAlveoles = nullptr;
  // The words a block of their own (a large table), not in the entry block
  // after the entries.
  bool m_bMotsSepares = false;
  u32 m_nNbAlveole = 0;
  u64 m_nInverseAlveole = 0;  // of the bucket count, for the remainder (CHashSizes::nModulo)
  u32 m_nIndicePremier = 0;
  u32 m_nTeteLibre = 0;
  i32 m_nPremier = -1;
  i32 m_nDernier = -1;
  // The temporary variable the element accesses hand out, kept between
  // them with one reference of the array's (given back at its end): made
  // while one language thread runs for an element type without extra
  // information, taken again (its memory the new element's) while one
  // thread runs and when no one else holds it and it is as it was made;
  // otherwise each access makes its own, as before it was kept. Most
  // accesses give their temporary back at once, so the next one costs
  // neither a making nor an end. Null when none.
  CVariable* m_pclVariableGardee = nullptr;
  TFaceObjetBase<CObjetAssociatif> m_clFace{this};
};

class CObjetAssociatifSansDoublon final : public CObjetAssociatif {
 public:
  CVariable* vpclGetElement(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM, CXError* pclErreur) override;
  CVariable* vpclGetElementIndice(const CAny& clCle, int n, CXError* pclErreur) override;
  CVariable* vpclGetElementAffectation(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                       CXError* pclErreur) override;
  CVariable* vpclGetElementAffectationIndice(const CAny& clCle, int n, CVM* pclVM, CXError* pclErreur) override;
  unsigned char* vpbyGetValeurAffectation(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                          CXError* pclErreur) override;
  bool vbInsereElement(CVariable** ppclVariable, const CAny& clCle, const CAny& clCleOrigine, int nMode, CVM* pclVM,
                       CXError* pclErreur) override;
  bool vbEmpileElement(CSLevel* pclNiveau, const CAny& clCle, CVM* pclVM, CXError* pclErreur) override;
  using CObjetAssociatif::vbEmpileElement;
  int vnGetOccurrence(const CAny& clCle, CVM* pclVM) override;
};

class CObjetAssociatifAvecDoublon final : public CObjetAssociatif {
 public:
  CVariable* vpclGetElement(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM, CXError* pclErreur) override;
  CVariable* vpclGetElementIndice(const CAny& clCle, int n, CXError* pclErreur) override;
  CVariable* vpclGetElementAffectation(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                       CXError* pclErreur) override;
  CVariable* vpclGetElementAffectationIndice(const CAny& clCle, int n, CVM* pclVM, CXError* pclErreur) override;
  unsigned char* vpbyGetValeurAffectation(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                          CXError* pclErreur) override;
  bool vbEmpileElement(CSLevel* pclNiveau, const CAny& clCle, CVM* pclVM, CXError* pclErreur) override;
  using CObjetAssociatif::vbEmpileElement;
  int vnGetOccurrence(const CAny& clCle, CVM* pclVM) override;
};

}  // namespace vj
