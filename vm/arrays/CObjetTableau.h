// CObjetTableau: the language's array. One object is at once the
// description of an array type (CKLCommunArray: element type and size,
// dimensions) and the value that holds the elements. A dynamic array owns
// its storage: capacity × element size bytes, zero-filled, rows one after
// the other in row-major order (the last index varies fastest). A fixed
// array keeps its elements in its owner's memory; the object then only
// describes them.
//
// States: 0xCACA not allocated (after construction, LibereTout_USC),
// 0x4B4F valid (bAllocDynamique), 0xACAC freed (Delete_USC, last release).
// Every checked access fails with 2301 (not allocated) or 2302 (freed).
//
// Capacity: for N elements, trunc(N × factor) when that gives at least
// `minimum` spare elements, else N + minimum (defaults 1.1 and 10); a fixed
// rule (growth rule other than 1) gives N + minimum. Counts, capacities and
// byte sizes are computed in 64 bits: what does not fit gives 1063 and
// changes nothing.
//
// Locking: each array has its own recursive mutex, entered by the access
// check only while several language threads run, and then only for a
// shared array (flags bit 4) or on request (bit 2); two arrays are entered
// lower address first. The holder (XISectionCritiqueRelease) leaves what it
// entered on every path. The storage cores (`__…_USC`) run under the
// caller's access.
#pragma once

#include <cstring>
#include <mutex>
#include <type_traits>

#include "vm/arrays/CReleasableWaitableRefMutex.h"
#include "vm/arrays/IContexteRechercheTableau.h"
#include <vector>

#include "include/IKLTableau.h"
#include "util/platform/VJTypes.h"
#include "vm/types/CComparaison.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CompteMT.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CXTri.h"

namespace vj {

class CAny;
class CCtxInfo;
class IObjetComposante;
class CKLANYArray;
class CKLINTArray;
class CPourToutTableau;
class CSLevel;
struct STManipAUB;
template <typename T>
class CXYStringArray;
struct STAccesIndice;
template <typename T>
class CXYString;
class CVM;
class CXError;
class CObjetTableau;
class CIndiceSubElem;
class CGetMembre;
struct STAccesIndice;
class ITypeDescription;
class CSerialise;
class CDumpMemoire;
class CConstructeurGenerique;
class CGeneriquePourTout;
struct STInfoInitParcours;
class CListeAttributCommun;
class CGeneriqueObjet;
class IObjetBase;
class CTString;
struct STTabAny;
class CObjetProcedure;
class CDelegue;
class CParametreTriElement;
class CParametreRechercheElement;


// Holds the sections that an access check entered; leaves them when
// destroyed or refilled.
class XISectionCritiqueRelease {
 public:
  XISectionCritiqueRelease() = default;
  XISectionCritiqueRelease(const XISectionCritiqueRelease&) = delete;
  XISectionCritiqueRelease& operator=(const XISectionCritiqueRelease&) = delete;
  // (A holder that holds nothing, the common case while one thread runs,
  // ends without the release's call.)
  ~XISectionCritiqueRelease() {
    if ((m_ap[0] != nullptr) | (m_ap[1] != nullptr)) Libere();
  }
  void Libere() noexcept;
  // Keeps an entered section (a reference taken on its lock).
  void Tient(CReleasableWaitableRefMutex* p) noexcept;
  CReleasableWaitableRefMutex* pclGetSection(int i) const noexcept { return m_ap[i]; }

 private:
  CReleasableWaitableRefMutex* m_ap[2] = {nullptr, nullptr};
  friend class XISectionCritiqueReleaseDouble;
};
class XISectionCritiqueReleaseDouble : public XISectionCritiqueRelease {
 public:
  void TientDeux(CReleasableWaitableRefMutex* p1, CReleasableWaitableRefMutex* p2) noexcept;
};

// The array's own interface (IKLTableau) is the face that components hold:
// a component receives it for a dynamic array parameter and hands it back
// to push an array.
class CObjetTableau : public CKLCommunArray, public IKLTableau {
 public:
  enum eARRAYTYPE : i32 { ARRAY_FIXE = 0, ARRAY_AUTOMATIQUE = 1, ARRAY_EXPLICITE = 2, ARRAY_VARIANT = 3 };
  static constexpr u16 kETAT_VALIDE = 0x4B4F;
  static constexpr u16 kETAT_NON_ALLOUE = 0xCACA;
  static constexpr u16 kETAT_LIBERE = 0xACAC;
  // Flags word.
  static constexpr u32 kFLAG_AFFECTATION = 0x01;
  static constexpr u32 kFLAG_AGRANDISSEMENT_1 = 0x02;
  static constexpr u32 kFLAG_AGRANDISSEMENT_2 = 0x04;
  static constexpr u32 kFLAG_GARDE_STOCKAGE = 0x08;
  static constexpr u32 kFLAG_PARTAGE = 0x10;
  // Request bits of the access check.
  static constexpr unsigned int kDEMANDE_ERREUR = 0x1;
  static constexpr unsigned int kDEMANDE_ECRITURE = 0x2;
  static constexpr unsigned int kDEMANDE_SECTION = 0x4;
  // Results of the sums.
  static constexpr u32 kSOMME_OK = 0;
  static constexpr u32 kSOMME_ECHEC = 0x80000001;
  static constexpr u32 kSOMME_TYPE = 0x80000003;

  static constexpr int kACCES_MODIFICATION = 3;
  static constexpr unsigned int kERREUR_PAS_TABLEAU = 2301;

  explicit CObjetTableau(eARRAYTYPE eGenre = ARRAY_EXPLICITE);
  CObjetTableau(const CObjetTableau&) = delete;
  CObjetTableau& operator=(const CObjetTableau&) = delete;

  // ---- Allocation and release.
  // REQUIRES: the element type is set. False with the error filled (2329 a
  // negative size, 1063 no memory or a size that does not fit); the state
  // is then unchanged.
  bool bAllocDynamique(int nNbDim, const int* pnDim, eARRAYTYPE eGenre, const CListeAttributCommun* pclAttributs,
                       signed char bInitialise, CVM* pclVM, CXError* pclErreur);
  // Whether the array has the described shape: the same element type and
  // the declared dimensions (a declared size of -1 takes any). False with
  // user error 2337 (element type), 2338 (dimension count, given then
  // declared) or 2339 (the 1-based dimension, its size, the declared one).
  // A description without dimensions takes any array.
  bool bVerifieDescription(const CKLCommunArray& clDescription, CXError* pclErreur) const;
  // The dimension part of that check, for two descriptions.
  static bool s_bDimensionsCompatibles(const CKLCommunArray& clDeclare, const CKLCommunArray& clDonne,
                                       CXError* pclErreur);
  // The array's description is written in the simple form.
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  // Sets the element type (extra 0); the element size follows.
  void vSetType(int wType);
  // The growth fields: rule (1 proportional, else a fixed increment),
  // minimum spare elements, factor (1, 10 and 1.1 on a new array).
  void SetAgrandissement(i32 nRegle, i32 nMinimum, double dFacteur) noexcept {
    m_nRegle = nRegle;
    m_nMinimum = nMinimum;
    m_dFacteur = dFacteur;
  }
  // 1 and 2 set the growth mode; any other value clears it.
  void SetModeAgrandissement(int eMode);
  void vAddRef() noexcept override;
  // The new count; at 0 the elements are ended, the storage freed and the
  // object destroyed.
  i32 LibereReference(CVM* pclVM);
  void vRelease() { LibereReference(nullptr); }

  // ---- Native forms of the elements (for the parameters of native
  // calls). The elements at pData, laid out as this description says (its
  // dimensions' product of elements), each read as a value of the element
  // type and converted: to wide texts, to 32-bit integers, copied as
  // dynamic values, or to STManipAUB entries of the string type (DSTRA or
  // DSTRW; the array ends with an entry of kind 0 and is freed with
  // CVM::s_LibereTableauChaine). The caller owns the result; null with the
  // error filled, nothing left behind.
  CXYStringArray<wchar_t>* pclConvertitWStringArray_USC(unsigned char* pData, CVM* pclVM, CXError* pclErreur) const;
  CKLINTArray* pclConvertitINTArray_USC(unsigned char* pData, CVM* pclVM, CXError* pclErreur) const;
  CKLANYArray* pclConvertitANYArray_USC(unsigned char* pData, CXError* pclErreur) const;
  STManipAUB* pstConvertitAUBArray_USC(unsigned char* pData, const CTypeCommun& clTypeChaine, CVM* pclVM,
                                       CXError* pclErreur) const;
  // The same three native arrays from a list of dynamic values.
  static CXYStringArray<wchar_t>* s_pclWStringArray(const CAny* tab, int nNb, CVM* pclVM, CXError* pclErreur);
  static CKLINTArray* s_pclINTArray(const CAny* tab, int nNb, CVM* pclVM, CXError* pclErreur);
  static CKLANYArray* s_pclANYArray(const CAny* tab, int nNb);

  // ---- IKLTableau (CObjetTableauComposante.cpp; indexes from 0).
  void vRelease(IVM* piVM) override;
  bool vbLitChaine(int nNbIndice, const int* pnIndice, CXYString<wchar_t>& clValeur, CXError* pclErreur) override;
  bool vbLitChaine(int nIndice, CXYString<wchar_t>& clValeur, CXError* pclErreur) override;
  bool vbEcritChaine(int nNbIndice, const int* pnIndice, const CXYString<wchar_t>& clValeur,
                     CXError* pclErreur) override;
  bool vbEcritChaine(int nIndice, const CXYString<wchar_t>& clValeur, CXError* pclErreur) override;
  bool vbEcritChaine(int nNbIndice, const int* pnIndice, const wchar_t* pszValeur, CXError* pclErreur) override;
  bool vbEcritChaine(int nIndice, const wchar_t* pszValeur, CXError* pclErreur) override;
  bool vbLitReel(int nNbIndice, const int* pnIndice, double& dValeur, CXError* pclErreur) override;
  bool vbLitReel(int nIndice, double& dValeur, CXError* pclErreur) override;
  bool vbEcritReel(int nNbIndice, const int* pnIndice, double dValeur, CXError* pclErreur) override;
  bool vbEcritReel(int nIndice, double dValeur, CXError* pclErreur) override;
  bool vbLitEntier(int nNbIndice, const int* pnIndice, int& nValeur, CXError* pclErreur) override;
  bool vbLitEntier(int nIndice, int& nValeur, CXError* pclErreur) override;
  bool vbEcritEntier(int nNbIndice, const int* pnIndice, int nValeur, CXError* pclErreur) override;
  bool vbEcritEntier(int nIndice, int nValeur, CXError* pclErreur) override;
  bool vbLitBooleen(int nNbIndice, const int* pnIndice, bool& bValeur, CXError* pclErreur) override;
  bool vbLitBooleen(int nIndice, bool& bValeur, CXError* pclErreur) override;
  bool vbEcritBooleen(int nNbIndice, const int* pnIndice, bool bValeur, CXError* pclErreur) override;
  bool vbEcritBooleen(int nIndice, bool bValeur, CXError* pclErreur) override;
  bool vbLitAny(int nNbIndice, const int* pnIndice, CAny& clValeur, CXError* pclErreur) override;
  bool vbLitAny(int nIndice, CAny& clValeur, CXError* pclErreur) override;
  bool vbEcritAny(int nNbIndice, const int* pnIndice, const CAny& clValeur, CXError* pclErreur) override;
  bool vbEcritAny(int nIndice, const CAny& clValeur, CXError* pclErreur) override;
  bool vbLitObjetComposante(int nNbIndice, const int* pnIndice, IObjetComposante*& piValeur,
                            CXError* pclErreur) override;
  bool vbLitObjetComposante(int nIndice, IObjetComposante*& piValeur, CXError* pclErreur) override;
  bool vbEcritObjetComposante(int nNbIndice, const int* pnIndice, IObjetComposante* piValeur,
                              CXError* pclErreur) override;
  bool vbEcritObjetComposante(int nIndice, IObjetComposante* piValeur, CXError* pclErreur) override;
  // A type word given (non-zero) becomes the element type (extra 0); what
  // the array held is ended first; the elements are initialised. A fixed
  // array's object becomes an explicit one, the other kinds stay.
  bool vbAlloue(int nType, int nNbDim, int* pnDim, IVM* piVM, CXError* pclErreur) override;
  bool vbAlloue(int nType, int nNb, IVM* piVM, CXError* pclErreur) override;
  // An array of component objects (kind 2) of the sizes given (one
  // dimension of 0 without sizes), its elements empty.
  bool vbAlloueObjetComposante(ITypeDescription* piType, signed char bOption, int nNbDim, int* pnDim, IVM* piVM,
                               CXError* pclErreur) override;
  int vnGetType() override;
  int vnGetNbDimension() override;
  int vnGetNbElement() override;
  int vnGetNbElement(int nDim) override;
  bool vbAgrandit(int* pnDim, IVM* piVM, CXError* pclErreur) override;
  bool vbAgrandit(int nNb, IVM* piVM, CXError* pclErreur) override;
  bool vbSupprime(int nLigne, IVM* piVM, CXError* pclErreur) override;
  bool vbSupprimeTout(IVM* piVM, CXError* pclErreur) override;
  // The other array's element type, dimensions and elements (copied as
  // their type says); false with the error filled (2301 when the other is
  // not an array of the machine).
  bool vbCopie(IKLTableau* piAutre, IVM* piVM, CXError* pclErreur) override;
  void* vpGetAdresse_OSBOLETE(int nNbIndice, int* pnIndice, CXError* pclErreur) override;
  void* vpGetAdresse_OSBOLETE(int nIndice, CXError* pclErreur) override;
  bool vbCollection(CXError* pclErreur) override;
  int vnPrepareCollection(int nType, CXError* pclErreur) override;
  int vnPrepareCollectionObjetComposante(ITypeDescription* piType, CXError* pclErreur) override;
  int vnGetNbElementCollection(CCtxInfo* pclCtx, CXError* pclErreur) override;
  IObjetBase* vpiGetElementCollection(int n, CCtxInfo* pclCtx, CXError* pclErreur) override;
  IObjetComposante* vpiGetObjetComposante(int n) override;
  void* vpGetElementCollection_OBSOLETE(int n) override;
  static constexpr int kVERSION_IKLTABLEAU = 8;
  int vnGetVersionIKLTableau() override { return kVERSION_IKLTABLEAU; }
  // ---- The table face for components: rows and columns of a
  // two-dimension array (user error 2303 with 2 as the expected count for
  // another, and -1); the element at 0-based row and column as a view (one
  // reference for the caller).
  int vnGetNbLigneTableau(CCtxInfo* pclCtx, CXError* pclErreur);
  int vnGetNbColonneTableau(CCtxInfo* pclCtx, CXError* pclErreur);
  IObjetBase* vpiGetElementTableau(int nLigne, int nColonne, CCtxInfo* pclCtx, CXError* pclErreur);
  // Whether the elements are of a type passed by reference.
  bool vbReferenceElementCollection();
  bool vbReferenceElementTableau();
  // One or two dimensions, else user error 2310.
  bool vbUneOuDeuxDimensions_USC(CXError* pclErreur);
  // The array object in which a face lies (null for null).
  static CObjetTableau* s_pclDepuisInterface(IKLTableau* pi) noexcept { return static_cast<CObjetTableau*>(pi); }
  // ---- The array as a whole (CObjetTableauObjet.cpp).
  // A new automatic array (kind 1, one reference for the caller) of this
  // description's element type, sizes and flags, its elements initialised
  // with the attributes given; null when the description has no dimension
  // or the allocation fails (the error filled).
  CObjetTableau* pclAlloueTableauAutomatique(const CListeAttributCommun* pclAttributs, CVM* pclVM,
                                             CXError* pclErreur) const;
  // The collection view of a one-dimension array (one reference for the
  // caller); null for other arrays.
  CObjetTableau* pclGetCGeneriqueCollection();
  // Declares the array to a memory dump: one zone (kind 16, element count
  // times element size, option 4), then each element under "name[i]"
  // (1-based), used by the zone. The zone's record.
  void* pDumpMemoire_USC(const wchar_t* pszNom, CDumpMemoire& clDump);
  // What a debugger dump reads: the array taken for reading (nothing
  // reported; false when freed or never allocated), its kind and its
  // elements in storage order.
  bool vbDebutLectureDump(CVM* pclVM) override { return bVerifieAcces(1, pclVM, nullptr); }
  void vFinLectureDump() override { FinAcces(); }
  int vnGetGenreDump() const override { return m_eGenre; }
  int vnGetNbElementDump() const override { return m_nNbElement; }
  const unsigned char* vpbyGetElementDump(int i) const override {
    return i >= 0 && i < m_nNbElement && m_pbyStockage != nullptr
               ? m_pbyStockage + static_cast<i64>(i) * nGetTailleElement()
               : nullptr;
  }
  // The array and its storage handed to the serialiser's array writer /
  // the array to its reader; the container forms answer 0 or 0x80000001.
  bool bSerialise_USC(CSerialise* pclSerialise, int nOption);
  bool bDeserialise_USC(CSerialise* pclSerialise);
  u32 veSerialise_USC(CSerialise* pclSerialise, int nOption);
  u32 veDeserialise_USC(CSerialise* pclSerialise);
  // Frees the elements (state 0xACAC) unless already freed or not allocated.
  void Delete_USC(CVM* pclVM);
  // Frees the elements and returns to "not allocated" (a deserialiser
  // refills at once).
  void LibereTout_USC(CVM* pclVM);

  // ---- Access check. 0 usable; 1 missing or not valid (2301 / 2302 under
  // request bit 0). The section entered stays in the holder.
  static int s_eValideAcces(const CObjetTableau* pcl, unsigned int nDemande, XISectionCritiqueRelease& clSection,
                            CVM* pclVM, CXError* pclErreur);
  // Two arrays: 0 both usable, 1 the first not, 3 the second not.
  static int s_eValideAcces(const CObjetTableau* pcl1, unsigned int nDemande1, const CObjetTableau* pcl2,
                            unsigned int nDemande2, XISectionCritiqueReleaseDouble& clSection, CVM* pclVM,
                            CXError* pclErreur);

  // ---- Element addressing.
  // The element at indexes (nIndice values, counted from nBase); null with
  // 2303, 2329 or 2304 (after automatic growth refused). pbyBase is the
  // storage (a dynamic array's own when null).
  unsigned char* __pbyGetAdresseElement_USC(unsigned char* pbyBase, int nNbIndice, int nPremiereDim,
                                            const int* pnIndice, int nBase, CVM* pclVM, CXError* pclErreur);
  // The same when the element type word (null flag masked) is wType; else
  // the invalid-conversion error.
  unsigned char* __pbyGetAdresseElementType_USC(unsigned char* pbyBase, int nNbIndice, const int* pnIndice,
                                                int nBase, u16 wType, CVM* pclVM, CXError* pclErreur);
  // Pushes element n (0-based, in storage order) of the storage pbyBase
  // (the array's own when null) into the slot; false with 2304 outside the
  // elements, or the error of the push.
  bool bEmpileElement_USC(unsigned char* pbyBase, int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The value object of the element at the 1-based indexes (nPremiereDim
  // numbers the dimensions in messages) in the storage pbyBase (the
  // array's own when null); null with the error of the element address.
  // A new element view (CObjetElementTableau) that holds a reference on
  // the array and follows the indexes, locked when the array is shared
  // (0x10). T is CGeneriqueObjet or IObjetBase (the view's object-base
  // face). One reference for the caller.
  template <typename T>
  T* __pclGetAccesseurElement_USC(unsigned char* pbyBase, int nNbIndice, int nPremiereDim, const int* pnIndice,
                                  CVM* pclVM, CXError* pclErreur);
  // The element the indices designate (converted to integers, counted from
  // nOrigine) in this array's storage (pbyStockage, or its own when null):
  // 0 with the address; 1 failed (2303 fewer indices than dimensions,
  // 2329 an index below the origin, the growth or range error); 3 more
  // indices than dimensions (the caller builds the sub-element from all
  // of them). An index beyond a size grows the array as its mode allows.
  int eGetAdresseElement_USC(unsigned char*& pbyAdresse, unsigned char* pbyStockage, CIndiceSubElem& clIndices,
                             int nOrigine, CVM* pclVM, CXError* pclErreur);
  // The same in the inline memory of a fixed array of that description
  // (no growth: an index beyond a size is 2304).
  static int eGetAdresseElement_USC(const CKLCommunArray& clDescription, unsigned char*& pbyAdresse,
                                    unsigned char* pbyMemoire, CIndiceSubElem& clIndices, int nOrigine, CVM* pclVM,
                                    CXError* pclErreur);
  // The value object of the element the indices designate (one reference
  // for the caller): in a fixed array of that description (inline memory)
  // a temporary variable over the element; in a dynamic array, checked for
  // access first, an element view (above). More indices than dimensions:
  // the element is asked for the sub-element the remaining ones designate.
  // Null with the error.
  static CGeneriqueObjet* pclGetSousElement(const CKLCommunArray& clDescription, unsigned char* pbyMemoire,
                                            CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  static CGeneriqueObjet* s_pclGetSousElement(CObjetTableau* pclTableau, CIndiceSubElem& clIndices, CVM* pclVM,
                                              CXError* pclErreur);
  // The read of element nIndice (1-based) of a dynamic array of one
  // dimension whose elements are booleans, 4- or 8-byte integers or reals,
  // as the element view would push it: the slot filled from the element's
  // memory. False, with nothing done nor reported, in every other case
  // (not valid, a section to enter, another shape or element type, an
  // index outside the size): the general read then answers, with its
  // check and its errors.
  static bool s_bEmpileElementSimple(CObjetTableau* pclTableau, i32 nIndice, CSLevel* pclNiveau);
  // The same element of 4- or 8-byte integers read where it lies, for the
  // run loop that adds it at once: its value. False, nothing done, wherever
  // s_bEmpileElementSimple declines and for the other element types.
  static bool s_bLitEntierSimple(const CObjetTableau* pclTableau, i32 nIndice, i64* pn) noexcept {
    if (pclTableau->m_wEtat != kETAT_VALIDE || pclTableau->nGetNbDim() != 1 || pclTableau->m_pbyStockage == nullptr ||
        ((pclTableau->m_nFlags & kFLAG_PARTAGE) != 0 && bMTEnCours())) {
      return false;
    }
    const i64 p = static_cast<i64>(nIndice) - 1;
    if (p < 0 || p >= pclTableau->nGetDim(0)) return false;
    const unsigned char* pby = pclTableau->m_pbyStockage + p * pclTableau->m_anPas[0] * pclTableau->nGetTailleElement();
    switch (pclTableau->clGetTypeElement().wGetTypeMasque()) {
      case 8: {
        i32 n;
        std::memcpy(&n, pby, sizeof n);
        *pn = n;
        return true;
      }
      case 9:
        std::memcpy(pn, pby, sizeof *pn);
        return true;
      default:
        return false;
    }
  }
  // FOR EACH over a fixed array (its description and inline memory; 1132
  // without them) or over a dynamic array. One reference for the caller.
  static CGeneriquePourTout* pclCreePourToutFixe(const CKLCommunArray* pclDescription, unsigned char* pbyMemoire,
                                                 STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur);
  // The dynamic form checks the array (request 1): null with 2301 or 2302;
  // the section the check entered stays held by the iterator until it is
  // destroyed.
  static CGeneriquePourTout* s_pclCreePourTout(CObjetTableau* pclTableau, STInfoInitParcours& stInfo, CVM* pclVM,
                                               CXError* pclErreur = nullptr);
  // The FOR EACH loops running over the array: each one is told when the
  // storage moves or goes, or elements are taken out (after the array's
  // fields are all updated), so that its element views, the loop variable
  // among them, never designate a freed block nor the cleared space past
  // the count. A loop joins at its creation and leaves before it lets the
  // array go.
  void InscritParcours(CPourToutTableau* pcl);
  void RetireParcours(CPourToutTableau* pcl);
  // The array handed to a generic constructor (its veTableau, which checks
  // the array with its own request and keeps the view it asks for); the
  // constructor's answer.
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur);
  // The inline elements of a fixed array of that description initialised
  // (each element's type, attributes and name). False with the error.
  static bool bInitStatique(const CTypeCommun& clType, unsigned char* pbyMemoire, const wchar_t* pszNom,
                            const CListeAttributCommun* pclAttributs, CVM* pclVM, CXError* pclErreur);
  // A list of values written into the elements in storage order: into
  // this dynamic array (grown to take the whole list when it has one
  // dimension) or, static form, into the inline memory of a fixed array
  // (a longer list refused before anything is written, 2304). The
  // elements past the list are reset unless bConserve. False with the
  // error.
  bool bCopieValeur_USC(const STTabAny& tabValeurs, bool bConserve, int nMode, const wchar_t* pszNom, CVM* pclVM,
                        CXError* pclErreur);
  static bool bCopieValeur_USC(const CKLCommunArray& clDescription, unsigned char* pbyMemoire,
                               const STTabAny& tabValeurs, bool bConserve, int nMode, const wchar_t* pszNom,
                               CVM* pclVM, CXError* pclErreur);
  // The same for an element whose address pby was just found: the value
  // object the flags word chooses (above).
  CGeneriqueObjet* __pclCreeAccesseurElement(unsigned char* pby, int nNbIndice, const int* pnIndice);
  unsigned char* pbyGetAdresseStructure(int n) const { return m_pbyStockage + static_cast<i64>(n) * nGetTailleElement(); }
  // The 0-based element holding an address of the storage; -1 outside.
  int nGetOffsetStructure(const unsigned char* pby) const;

  // ---- Storage cores.
  // Opens nNb rows at nPosition (-1 appends); the first new row is
  // initialised. The first new row's address, null with the error.
  unsigned char* __pbyInsereElements_USC(int nPosition, int nNb, CVM* pclVM, CXError* pclErreur);
  // New sizes (same dimension count, else 2307), contents kept.
  bool __bRedimensionne_USC(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur);
  // Dimension with sizes: new sizes of any dimension count (at most ten,
  // else 2303); the elements keep their storage order, those past the new
  // count end, new ones are initialised.
  bool bChangeDimensionTableau_USC(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur);
  bool __bAgrandissementAutomatique_USC(int nDim, int nDimAffichee, const int* pnIndice, int nBase, CVM* pclVM,
                                        CXError* pclErreur);
  bool __bSupprimeElement_USC(int nLigne, CVM* pclVM, CXError* pclErreur);
  bool __bEchangeElement_USC(int nA, int nB, CXError* pclErreur);
  bool __bDeplaceElement_USC(int nDe, int nVers, CXError* pclErreur);
  bool __bRecopieElementsDansTableau_USC(CObjetTableau* pclSource, int nPosition, CVM* pclVM, CXError* pclErreur);
  // The sum of the values of one column (the value type at a byte offset
  // in every row): kSOMME_OK with the result, kSOMME_TYPE for a type that
  // cannot be summed.
  u32 __eSomme_USC(CAny& clResultat, int nOffset, const CTypeCommun& clType, int& nNb, CVM* pclVM,
                   CXError* pclErreur);
  // Cuts a text into rows and columns (resizing the array first) and
  // assigns each field.
  bool __bChaineVersTableau_USC(const wchar_t* pszTexte, const wchar_t* pszSepLigne, const wchar_t* pszSepColonne,
                                int nLignes, int nColonnes, CVM* pclVM, CXError* pclErreur);

  // ---- Storage cores (CObjetTableauCoeurs.cpp).
  // Writes at most one row (the column count of a two-dimension array, one
  // element otherwise) from the values given, from the element at pby on,
  // each through a temporary variable over the element (assignment with
  // option 4; an object reference gives its value first). False at the
  // first failed assignment.
  bool __bAffecteElement_USC(unsigned char* pby, const CAny* tabValeurs, int nNbValeur, CVM* pclVM,
                             CXError* pclErreur);
  // The dimensions a nested list describes: pnDim[level] grows to the
  // largest item count met at that level; -1 when the items do not all
  // nest to the depth of the first; else the depth + 1.
  static int __s_nAnalyseTabAny(const STTabAny& tab, int* pnDim, int nNiveau, int nDernierNiveau);
  // Copies a nested list into the elements (1-based indexes built in
  // pnIndice, level nNiveau); items beyond the array's sizes are ignored.
  // False when an item above the last level is not a list, or an access
  // or an assignment fails.
  bool __bCopieValeur_USC(unsigned char* pbyStockage, const STTabAny& tab, int* pnIndice, int nNiveau, CVM* pclVM,
                          CXError* pclErreur);
  // Per-value accumulators of the sums: 1 added, 2 added to the float
  // only (the exact sum overflowed).
  enum EResultatSomme : int { SOMME_AJOUTEE = 1, SOMME_FLOTTANT_SEUL = 2 };
  template <typename TSomme, typename TValeur>
  static EResultatSomme __eSomme(TSomme& clSomme, const unsigned char* pbyValeur) noexcept {
    TValeur v;
    std::memcpy(&v, pbyValeur, sizeof v);
    if constexpr (std::is_integral_v<TSomme>) {
      clSomme = static_cast<TSomme>(static_cast<std::make_unsigned_t<TSomme>>(clSomme) +
                                    static_cast<std::make_unsigned_t<TSomme>>(static_cast<TSomme>(v)));
    } else {
      clSomme = static_cast<TSomme>(clSomme + v);
    }
    return SOMME_AJOUTEE;
  }
  // Currency and decimal accumulators (and their float sums).
  struct STSomme;
  static EResultatSomme __eSommeCY(STSomme& st, const unsigned char* pbyValeur) noexcept;
  static EResultatSomme __eSommeDEC(STSomme& st, const unsigned char* pbyValeur, const CTypeCommun& clType) noexcept;
  // The sum of one member of each element (structures: the column sum at
  // the member's offset; classes: each instance's member through the
  // accessor, rows without instance skipped); the count of values added.
  u32 __eSomme_USC(CAny& clResultat, const wchar_t* pszMembre, CGetMembre& clAccesseur, int& nNb, CVM* pclVM,
                   CXError* pclErreur);
  // The value an access record designates for a chart: its address (null
  // with true for an absent instance or structure) and its type; the
  // member offset and type cached in the record. False with 2318 for an
  // element type that is not simple, or with the lookup's error.
  bool __bRecupereElementGRF_USC(unsigned char* pbyStockage, STAccesIndice* pst, unsigned char*& pbyValeur,
                                 CTypeCommun& clType, CXError* pclErreur);
  // A member of the elements (structures or class instances) by name:
  // its index, offset (relative to the member readers' base) type and
  // attributes. False with 2405 (unknown) or 2318 (not a simple value).
  bool bChercheMembre_USC(const wchar_t* pszNom, int* pnIndice, int* pnOffset, CTypeCommun* pclType,
                          const CListeAttributCommun** ppclAttributs, CXError* pclErreur) const;

  // ---- Declarations completed at run time (CObjetTableauDescription.cpp).
  // This description becomes a copy of the source's; an array of a
  // dynamic kind takes its sizes from the first slots (one per dimension:
  // fewer is user error 2338, a negative size 2329), the remaining slots
  // go to the element type. False with the error.
  bool bPrepareDescription(const CObjetTableau& clSource, CSLevel* tabNiveau, int nNb, CVM* pclVM,
                           CXError* pclErreur);
  // A new dynamic array prepared so and allocated (one reference for the
  // caller); null on failure, nothing left behind.
  static CObjetTableau* s_pclConstruitTableau(const CObjetTableau& clSource, CSLevel* tabNiveau, int nNb,
                                              const CListeAttributCommun* pclAttributs, CVM* pclVM,
                                              CXError* pclErreur);

  // ---- One element as a dynamic value (CObjetTableauValeurAny.cpp): the
  // element an access record designates (row, column from 1, a member by
  // name) in a description's storage written from / read into a dynamic
  // value, or read as a string or a double for charts. False with the
  // error. A null record designates no element: nothing is written, the
  // Variant is empty, the string empty, the double the quiet NaN with the
  // sign bit set; true.
  static bool bAffecteValeur_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                   const CAny& clValeur, STAccesIndice* pst, CXError* pclErreur);
  static bool bRecupereValeur_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage, CAny& clValeur,
                                    STAccesIndice* pst, CXError* pclErreur);
  static bool bRecupereChaineGRF_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                       CXYString<wchar_t>* pclValeur, STAccesIndice* pst, CXError* pclErreur);
  static bool bRecupereDoubleGRF_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                       double* pdValeur, STAccesIndice* pst, CXError* pclErreur);
  // The same on this array's own storage (the caller holds its access).
  bool bAffecteValeur_USC(const CAny& clValeur, STAccesIndice* pst, CXError* pclErreur) {
    return bAffecteValeur_USC(*this, pbyGetStockage(), clValeur, pst, pclErreur);
  }
  bool bRecupereValeur_USC(CAny& clValeur, STAccesIndice* pst, CXError* pclErreur) {
    return bRecupereValeur_USC(*this, pbyGetStockage(), clValeur, pst, pclErreur);
  }
  bool bRecupereChaineGRF_USC(CXYString<wchar_t>* pclValeur, STAccesIndice* pst, CXError* pclErreur) {
    return bRecupereChaineGRF_USC(*this, pbyGetStockage(), pclValeur, pst, pclErreur);
  }
  bool bRecupereDoubleGRF_USC(double* pdValeur, STAccesIndice* pst, CXError* pclErreur) {
    return bRecupereDoubleGRF_USC(*this, pbyGetStockage(), pdValeur, pst, pclErreur);
  }

  // ---- Comparison with a list of values (CObjetTableauCompare.cpp): the
  // list written into a temporary array of this description, then the
  // dimension count, each size and each element compared (the machine's
  // "="). kCOMPARAISON_EGAL; kCOMPARAISON_DIFFERENT with the text of the
  // difference (messages 7049 array not valid, 7050 dimension counts, 7051
  // one size, 7052 an element); kCOMPARAISON_ECHEC when a value cannot be
  // written or compared (the error filled).
  static constexpr int kCOMPARAISON_EGAL = 1;
  static constexpr int kCOMPARAISON_DIFFERENT = 2;
  static constexpr int kCOMPARAISON_ECHEC = 3;
  static int s_eCompareTableauValeur(CObjetTableau* pclTableau, const STTabAny& tabValeurs, CTString* pclTexte,
                                     CVM* pclVM, CXError* pclErreur);

  // ---- The array as a dynamic value: shared (bPartage and nobody else
  // holds it) or copied into a new array of its description; an array of
  // variants (kind 3) is referred to as type 142, any other as 108 (the
  // array's object face). A missing or invalid array gives 108 holding no
  // object. False with the error of the copy.
  static bool s_bCloneVersVariant(CObjetTableau* pcl, CAny& clValeur, signed char bPartage, CVM* pclVM,
                                  CXError* pclErreur);

  // ---- Results of the container operations.
  static constexpr u32 kVE_FAIT = 0;
  static constexpr u32 kVE_ECHEC = 0x80000001u;
  static constexpr u32 kVE_NON_OFFERT = 0x80000003u;
  // The mode of a row or element move that exchanges the two instead.
  static constexpr int kDEPLACE_ECHANGE = static_cast<int>(0x80000000u);
  // Modes of a search.
  enum ERecherche : int {
    RECHERCHE_DICHO_VERIFIEE = 1,  // binary, the order checked
    RECHERCHE_AVANT_DEBUT = 2,     // forward from the start (or the first row)
    RECHERCHE_AVANT_SUIVANT = 3,   // forward from the row after the last found
    RECHERCHE_ARRIERE_PRECEDENT = 4,  // backward from the row before the last found
    RECHERCHE_ARRIERE_FIN = 5,     // backward from the start (or the last row)
    RECHERCHE_DICHO = 6,           // binary, unchecked
  };

  // ---- Rows and elements (CObjetTableauOperations.cpp). Positions come
  // from slots, 1-based; a fixed array (kind 0) never grows (2326); row
  // operations take one or two dimensions (2310), element operations one
  // (2309). The results go to the Variant as 32-bit integers.
  // One empty row / one row of values appended: the new row count into the
  // result; kVE_ECHEC with the error and 0 in the result when it failed.
  u32 veAjouteLigneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur);
  u32 veAjouteLigne_USC(CSLevel* pclValeurs, int nNbValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur);
  u32 veInsereLigneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur);
  u32 veInsereLigne_USC(CSLevel* pclValeurs, int nNbValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur);
  u32 veSupprimeLigne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur);
  // kDEPLACE_ECHANGE exchanges the two rows; any other mode moves the first
  // to the second's position.
  u32 veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur);
  // One element opened at nPosition (0-based, -1 appends) and given the
  // value (none: initial); a slot holding an array inserts all its rows.
  // nPosition becomes the new element count. The new element (or the
  // storage for an array), null with the error.
  unsigned char* pbyInsereElement_USC(int& nPosition, CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  u32 veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur);
  // An empty element appended: the new element count into the result; a
  // view holder (may be null) receives a view on the new element, the view
  // it held released. With kAJOUTE_VIDE_INSTANCE and elements that are
  // dynamic class instances (0x1025), the element receives a new instance
  // of its class (its constructor run).
  static constexpr int kAJOUTE_VIDE_INSTANCE = 0x1;
  u32 veAjouteElementVide_USC(CGeneriqueObjet** ppclVue, CAny* pclResultat, int nOptions, CVM* pclVM,
                              CXError* pclErreur);
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur);
  u32 veInsereElementVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur);
  u32 veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& bSupprime);
  u32 veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM, CXError* pclErreur);
  // A value or a whole array (its rows) appended / inserted.
  u32 veAjouteConteneur_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
    return veAjouteElement_USC(pclValeur, pclResultat, pclVM, pclErreur);
  }
  u32 veInsereConteneur_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
    return veInsereElement_USC(pclValeur, pclPosition, pclVM, pclErreur);
  }
  // The first size (-1 without dimension) and the element type, for the
  // generic container functions.
  int vnGetNbElement_USC() const { return nGetNbDim() == 0 ? -1 : nGetDim(0); }
  const CTypeCommun& vclGetTypeElement_USC() const { return clGetTypeElement(); }
  // A view on element n (0-based) of a one-dimension array, which follows
  // its index (CObjetElementTableau; one reference for the caller); null
  // with the error of the element's address (2303 for another dimension
  // count, 2304 outside).
  CGeneriqueObjet* vpclGetElement_USC(int n, CVM* pclVM, CXError* pclErreur);
  // A list of values written into the array, the values it does not reach
  // kept; the list must have as many levels as the array has dimensions
  // (2331 with both counts).
  u32 veModifieContenuCompat12_USC(const STTabAny& tabValeurs, CVM* pclVM, CXError* pclErreur);
  // The sum of one member of the elements (structures and classes, one
  // dimension: 2311; pointers to instances: 2328; kVE_NON_OFFERT for other
  // elements).
  u32 veSommeMembre_USC(CAny& clResultat, const wchar_t* pszMembre, int& nNb, CVM* pclVM, CXError* pclErreur);
  // Appends the value, then moves it to its place under the remembered
  // sort (2335 without one, or when the rows are out of order: the value
  // is then taken out again). nPosition: the place (0-based).
  bool bAjouteTrie_USC(int& nPosition, CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  // Every dimension to 0; bGardeColonnes keeps a two-dimension array's
  // second size. With flags bit 3 the storage stays.
  bool bSupprimeTout_USC(signed char bGardeColonnes, CVM* pclVM, CXError* pclErreur);
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur);
  // Shuffles every element (the process's random generator; none: the
  // error of the shop).
  u32 veMelange_USC(CVM* pclVM, CXError* pclErreur);
  // Rows i and N - 1 - i exchanged: the middle row of an odd count stays.
  bool bInverse_USC(CXError* pclErreur);
  // Every element back to its initial value.
  bool bRAZ_USC(CVM* pclVM, CXError* pclErreur);
  // The sum of one column (1-based; -1 or 1 for one dimension): 2315
  // outside, 2310 for another dimension count.
  u32 veSommeColonne_USC(CAny& clResultat, int nColonne, int& nNb, CVM* pclVM, CXError* pclErreur);
  // The members' memory of a structure element: the element itself, or
  // for a dynamic one (type flag 0x1000) the data of the structure it
  // refers to (null when it refers to none).
  static unsigned char* s_pbyMembresStructure(const CTypeCommun& clType, unsigned char* pbyElement);
  // The text cut by lines (rows) and columns into the array.
  bool bChaineVersTableau_USC(const CXYString<wchar_t>& clTexte, const CXYString<wchar_t>& clSepLigne,
                              const CXYString<wchar_t>& clSepColonne, CVM* pclVM, CXError* pclErreur);
  // The elements appended to the text in storage order, the line separator
  // before each new row, the column separator between columns (between
  // members for structures and classes, one dimension only: 2311).
  bool bTableauVersChaine_USC(CXYString<wchar_t>& clResultat, const CXYString<wchar_t>& clSepLigne,
                              const CXYString<wchar_t>& clSepColonne, CVM* pclVM, CXError* pclErreur);

  // ---- A data file into the array (CObjetTableauFichier.cpp). For
  // elements that are structures, class instances or native objects (36,
  // 37, 4132, 4133, 111, 4207): the array emptied keeping its columns, then
  // one row appended per record of the file (first to last), its object
  // taking the record's items by the object mapping. Any other element
  // type: nothing done, true. False with the error at the first row that
  // cannot be appended, made or mapped (the rows before it stay).
  bool bFichierVersTableau_USC(const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur);
  // The same under the array's access: kVE_FAIT or kVE_ECHEC.
  u32 veFichierVersTableau_USC(const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur);

  // ---- Copies (CObjetTableauOperations.cpp).
  // Rows nDebut .. nDebut + nNb - 1 of the source (nNb -1 or -2: to its
  // end; 2343 outside) into this array. Mode non-zero (structures, classes
  // and component objects of the same dimension count only): copied over
  // this array's own elements; 0: this array remade from the rows.
  bool bCopie_USC(const CObjetTableau* pclSource, int nDebut, int nNb, const wchar_t* pszNom, int eMode, CVM* pclVM,
                  CXError* pclErreur);
  // This array remade with the source's sizes, each element converted by
  // the language's assignment.
  bool bCopieHeterogene_USC(const CObjetTableau* pclSource, CVM* pclVM, CXError* pclErreur);
  // A fixed array's elements (its owner's memory) replaced by a copy of
  // the source memory's.
  bool bCopieFixe(unsigned char* pbyDestination, unsigned char* pbySource, const wchar_t* pszNom, CVM* pclVM,
                  CXError* pclErreur);

  // ---- Sorting (CObjetTableauTri.cpp). Rows are always permuted whole.
  // How the rows are put in order.
  class COperationTri {
   public:
    virtual ~COperationTri() = default;
    // nNb rows of nLargeur bytes at pbyStockage; false when the comparison
    // failed.
    virtual bool vbQuickSort(unsigned char* pbyStockage, int nNb, int nLargeur, CComparaison::PFN_Compare pfn,
                             const CComparaison::CParametre& st) = 0;
  };
  // In place (__s_QuickSortDirect); true.
  class COperationTriDirect final : public COperationTri {
   public:
    bool vbQuickSort(unsigned char* pbyStockage, int nNb, int nLargeur, CComparaison::PFN_Compare pfn,
                     const CComparaison::CParametre& st) override;
  };
  // An index table sorted (stable: equal rows keep their order); the rows
  // do not move.
  class COperationTriIndirect final : public COperationTri, public CXTriIndirect {
   public:
    bool vbQuickSort(unsigned char* pbyStockage, int nNb, int nLargeur, CComparaison::PFN_Compare pfn,
                     const CComparaison::CParametre& st) override;
    // After the sort of the array's rows: the later occurrences of every
    // value deleted in one pass, the first ones kept in their order.
    bool bSupprimeDoublon(CObjetTableau* pclTableau, CVM* pclVM, CXError* pclErreur);

   protected:
    int __vnGetNbElement() override { return m_nNb; }
    bool __vbCompareElementReel(int nReel1, int nReel2, int& nResultat, signed char bDepartage) override;

   private:
    unsigned char* m_pbyStockage = nullptr;
    int m_nNb = 0;
    int m_nLargeur = 0;
    CComparaison::PFN_Compare m_pfn = nullptr;
    CComparaison::CParametre m_st;
  };
  // In-place quicksort of nNb items of nLargeur bytes: the middle item as
  // pivot, items equal to it stopping both cursors (equal runs split in
  // halves), the smaller part first, ranges of 8 or fewer by the short
  // sort; a range made by more partitions than four times the bits of nNb
  // (an input built against the middle pivot) by the heap sort, so that any
  // input costs O(n log n) comparisons. Not stable. A comparison that
  // throws leaves the items permuted.
  static void __s_QuickSortDirect(unsigned char* pbyStockage, int nNb, int nLargeur, CComparaison::PFN_Compare pfn,
                                  const CComparaison::CParametre& st);
  // The same over rows of static structures: the references to the rows
  // follow them (one pass over the references after the sort).
  static void __s_QuickSortStructures(unsigned char* pbyStockage, int nNb, int nLargeur,
                                      CComparaison::PFN_Compare pfn, const CComparaison::CParametre& st);
  // Heap sort of the nNb items from lo.
  static void __s_HeapSortDirect(unsigned char* lo, int nNb, int nLargeur, CComparaison::PFN_Compare pfn,
                                 const CComparaison::CParametre& st);
  // Selection sort of the items lo .. hi.
  static void __s_ShortSortDirect(unsigned char* lo, unsigned char* hi, int nLargeur, CComparaison::PFN_Compare pfn,
                                  const CComparaison::CParametre& st);
  // Exchanges two items of nLargeur bytes, a word at a time.
  static void __s_Swap(unsigned char* a, unsigned char* b, int nLargeur) noexcept;
  // By one column (1-based): 2317 values that do not compare, 2315 a
  // column outside the row.
  bool __bTrieElement_USC(COperationTri& clOperation, bool bCroissant, int nColonne, bool bMemorise, bool bBinaire,
                          u32 nOptions, CXError* pclErreur);
  // By one column (0-based, unchecked); remembered for a one-dimension array.
  bool __bTrie_USC(COperationTri& clOperation, bool bCroissant, int nIndiceColonne, bool bMemorise, bool bBinaire,
                   u32 nOptions);
  // By column criteria (positions: column indexes).
  bool __bTrieCritere_USC(COperationTri& clOperation, CComparaison::STInfoTri& stInfo, bool bBinaire, u32 nOptions);
  // By members of structures, classes and component objects (one
  // dimension, else 2311): kVE_FAIT, kVE_ECHEC, kVE_NON_OFFERT when
  // general criteria could not be read. pszCoupe: the criteria cut.
  u32 __eTrieMembre_USC(const wchar_t* pszTexte, const wchar_t* pszCoupe, COperationTri& clOperation,
                        CComparaison::STInfoTri& stInfo, CParametreTriElement& clParametre, u32 nOptions, CVM* pclVM,
                        CXError* pclErreur);
  // By member criteria resolved to offsets.
  bool __bTrieMembreCritere_USC(COperationTri& clOperation, CComparaison::STInfoTri& stInfo, bool bBinaire,
                                u32 nOptions);
  // By the application's procedure (stInfo: procedure and machine); a
  // failing call stops the sort with the machine's error.
  bool __bTrieFonction_USC(COperationTri& clOperation, CComparaison::STInfoTri& stInfo, bool bBinaire,
                           CXError* pclErreur);
  // A criteria text of columns read: ';' separated, each a run of '+' and
  // '-' ('-' anywhere: descending) then the 1-based column (2315 outside
  // the row). Only the criteria read count (";2" holds none).
  bool __bAnalyseCritereColonne(const wchar_t* pszTexte, std::vector<CComparaison::STCritereTri>& tabCritere,
                                CXError* pclErreur) const;
  // The language's sorts: kVE_FAIT or kVE_ECHEC with the error.
  u32 veTrieElementValeur_USC(signed char bCroissant, int nColonne, int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veTrieLigne_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veTrieMembre_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur);
  // Duplicates removed, the first occurrence of each value kept where it was.
  u32 veSupprimeDoublon_USC(int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veSupprimeDoublonLigne_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veSupprimeDoublonMembre_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veSupprimeDoublonProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur);
  // The last sort applied (for the sorted insertion): its criteria (an
  // owned copy), its procedure (one reference), the element type and the
  // options; empty when neither criteria nor procedure are held.
  struct STTriMemorise {
    i32 nNbCritere = 0;
    CComparaison::STCritereTri* pstCritere = nullptr;
    CObjetProcedure* pclProcedure = nullptr;
    const CTypeCommun* pclTypeElement = nullptr;
    u32 nOptions = 0;
  };
  const STTriMemorise& stGetTriMemorise() const noexcept { return m_stTri; }
  void __VideTriMemorise() noexcept;
  // A position or count for the language: the Variant made a 32-bit
  // integer (nothing without one).
  static void s_PoseEntier(CAny* pclResultat, int n);
  // The machine's binary order of texts (compatibility modes 1 and 2);
  // false without a machine.
  static bool s_bOrdreBinaire(CVM* pclVM);

  // ---- Searching (CObjetTableauRecherche.cpp). Results: the 0-based row
  // or -1; false with the error filled.
  // The values (a column or criteria designation first for two dimensions
  // or members) dispatched by the kind of the elements.
  bool __bTableauCherche_USC(int nMode, CSLevel* pclValeurs, int nNbValeur, STRechercheParcours& stParcours,
                             int& nResultat, u32 nOptions, CVM* pclVM, CXError* pclErreur);
  // One column (0-based) against the value; pclDebut the 1-based start
  // (null: none).
  bool __bTableauChercheColonne1_USC(int nIndiceColonne, CSLevel* pclValeur, CSLevel* pclDebut, int nMode,
                                     STRechercheParcours& stParcours, int& nResultat, u32 nOptions, CVM* pclVM,
                                     CXError* pclErreur);
  bool __bTableauChercheColonneN_USC(const wchar_t* pszCritere, int nMode, CSLevel* pclValeurs, int nNbValeur,
                                     STRechercheParcours& stParcours, int& nResultat, u32 nOptions, CVM* pclVM,
                                     CXError* pclErreur);
  bool __bTableauChercheMembre_USC(const wchar_t* pszCritere, int nMode, CSLevel* pclValeurs, int nNbValeur,
                                   STRechercheParcours& stParcours, int& nResultat, u32 nOptions, CVM* pclVM,
                                   CXError* pclErreur);
  // The modes run over general element criteria already read (member
  // paths, native objects): the start position and the values are the
  // parameter's. Binary modes halve with the element criteria's sort order
  // as the check.
  bool __bTableauChercheParametre_USC(CParametreRechercheElement& clParametre, int nMode,
                                      STRechercheParcours& stParcours, int& nResultat, u32 nOptions,
                                      CXError* pclErreur);
  bool __bTableauChercheInstance_USC(CSLevel* pclValeur, CSLevel* pclDebut, int& nResultat, u32 nOptions, CVM* pclVM,
                                     CXError* pclErreur);
  // Linear search from nDebut (0 .. row count - 1, else 2304), forward or
  // backward; pCle the searched value in the element's execution form.
  bool __bChercheColonneLineaire_USC(int nDebut, bool bAvant, int nIndiceColonne, const void* pCle, int& nResultat,
                                     bool bBinaire, u32 nOptions, CXError* pclErreur);
  bool __bChercheColonneLineaire_USC(int nDebut, bool bAvant, const CComparaison::STCritereTri* pstCritere,
                                     int nNbCritere, const void* const* tabCle, int& nResultat, bool bBinaire,
                                     u32 nOptions, CXError* pclErreur);
  // Binary search of one column; nVerifie in: 1 checks the order; out: 1
  // when the rows were found out of order (result -1, true).
  bool __bChercheColonneBinaire_USC(int& nVerifie, int nIndiceColonne, const void* pCle, int& nResultat,
                                    bool bBinaire, u32 nOptions, CXError* pclErreur);
  unsigned char* __pbyChercheMembreBinaire_USC(int& nVerifie, const CComparaison::STCritereTri* pstCritere,
                                               int nNbCritere, const void* const* tabCle, bool bBinaire,
                                               u32 nOptions);
  bool __bChercheProcedureLineaire_USC(CDelegue* pclProcedure, int nDebut, bool bAvant, CSLevel* pclParametres,
                                       int nNbParametre, int& nResultat, CVM* pclVM, CXError* pclErreur);
  // Where the new last row goes under the remembered sort (2335 none, or
  // rows out of order).
  bool __bCherchePosInsertionElement_USC(const unsigned char* pbyNouveau, int& nPosition, bool bBinaire, CVM* pclVM,
                                         CXError* pclErreur);
  static bool __bCherchePosInsertionDicho_USC(int& nPosition, const unsigned char* pbyNouveau,
                                              const unsigned char* pbyStockage, int nNb, int nLargeur,
                                              CComparaison::PFN_Compare pfn, const CComparaison::CParametre& st);
  // Halving: the row a probe found equal, or null (nVerifie as above).
  static const unsigned char* __s_pbyChercheDicho_USC(int& nVerifie, const void* pCle,
                                                      const unsigned char* pbyStockage, int nNb, int nLargeur,
                                                      CComparaison::PFN_Compare pfnCherche,
                                                      CComparaison::PFN_Compare pfnTri,
                                                      const CComparaison::CParametre& st);
  static const unsigned char* __s_pbyChercheDichoAvecVerif(int& nVerifie, const void* pCle,
                                                           const unsigned char* pbyStockage, int nNb, int nLargeur,
                                                           CComparaison::PFN_Compare pfnCherche,
                                                           CComparaison::PFN_Compare pfnTri,
                                                           const CComparaison::CParametre& st);
  static const unsigned char* __s_pbyChercheDichoSansVerif(const void* pCle, const unsigned char* pbyStockage,
                                                           int nNb, int nLargeur,
                                                           CComparaison::PFN_Compare pfnCherche,
                                                           const CComparaison::CParametre& st);
  // The language's searches: the result Variant -1, then the 1-based row
  // found (or -1).
  u32 veChercheElement_USC(CAny& clResultat, int nMode, CSLevel* pclValeurs, int nNbValeur,
                           STRechercheParcours& stParcours, int nOptions, CVM* pclVM, CXError* pclErreur);
  u32 veChercheElementProcedure_USC(CAny& clResultat, CDelegue* pclProcedure, int nMode, int nDebut,
                                    CSLevel* pclValeurs, int nNbValeur, STRechercheParcours& stParcours,
                                    CVM* pclVM, CXError* pclErreur);

  // ---- State.
  u16 wGetEtat() const noexcept { return m_wEtat; }
  u32 nGetFlags() const noexcept { return m_nFlags; }
  void SetFlags(u32 n) noexcept { m_nFlags = n; }
  eARRAYTYPE eGetGenre() const noexcept { return m_eGenre; }
  i32 nGetNbElement() const noexcept { return m_nNbElement; }
  i32 nGetCapacite() const noexcept { return m_nCapacite; }
  i32 nGetCompteurModification() const noexcept { return m_nModification; }
  unsigned char* pbyGetStockage() const noexcept { return m_pbyStockage; }
  const i32* pnGetPas() const noexcept { return m_anPas; }
  // The element count of one row (1 for a one-dimension array).
  i32 nGetNbParLigne() const noexcept { return nGetNbDim() <= 1 ? 1 : m_anPas[0]; }
  i32 nGetNbLigne() const noexcept { return nGetNbDim() == 0 ? 1 : nGetDim(0); }

  // ---- What the component view of a variable asks (bVerifieAcces takes
  // the section as the check above, FinAcces leaves it).
  const int* pnGetTabDim() const { return pnGetDims(); }
  virtual bool bVerifieAcces(int nMode, CVM* pclVM, CXError* pclErreur);
  virtual void FinAcces();
  // Empties the array (bLignes: removes its rows, keeping the columns).
  virtual bool bSupprimeTout(bool bLignes, CVM* pclVM, CXError* pclErreur);
  virtual bool bRedimensionne(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur);

 protected:
  ~CObjetTableau() override;

 private:
  // The capacity for N elements above nBase (the count kept); -1 when it
  // does not fit.
  i64 __nCapacite(i64 nBesoin, i64 nBase) const;
  void __CalculePas(const int* pnDim, int nNbDim, i32* pnPas) const;
  void __LibereElements(CVM* pclVM);
  // Tells the running loops that the storage moved or went, or that the
  // count fell.
  void __SuitStockage();
  bool __bInitialise_USC(unsigned char* pbyNouveau, const unsigned char* pbyAncien, int nNiveau,
                         const int* pnNouveau, const i32* pnPasNouveau, CVM* pclVM, CXError* pclErreur,
                         bool& bEchecInit);

  u16 m_wEtat = kETAT_NON_ALLOUE;
  i32 m_anPas[kNB_DIM_MAX] = {};
  u32 m_nFlags = 0;
  CReleasableWaitableRefMutex* m_pclSection = CReleasableWaitableRefMutex::s_pclCree();  // one reference
  i32 m_nModification = 0;
  unsigned char* m_pbyStockage = nullptr;
  eARRAYTYPE m_eGenre;
  i32 m_nNbElement = 0;
  i32 m_nCapacite = 0;
  i32 m_nRegle = 1;
  i32 m_nMinimum = 10;
  double m_dFacteur = 1.1;
  STTriMemorise m_stTri;
  std::mutex m_mutexParcours;                 // guards the list of loops (a leaf: nothing taken under it)
  CPourToutTableau* m_pclParcours = nullptr;  // the first running loop, the others linked through it
};

// The target descriptor receives the source's with its description
// prepared from the slots (4130 and 34 arrays, 62 associative arrays; a
// missing description leaves none); other types have nothing to prepare.
// False with the error, the target unchanged.
bool gbPrepareDescription(CTypeCommun& clCible, const CTypeCommun& clSource, CSLevel* tabNiveau, int nNb, CVM* pclVM,
                          CXError* pclErreur);

}  // namespace vj
