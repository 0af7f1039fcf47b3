// Reads any bytes as serialised type elements, single or in the result form,
// under any options, with a small type manager of its own. The buffer holds
// exactly the input. Properties:
// - a reader never leaves the cursor past the buffer's end, and a refused
//   result form leaves it at most at its section's end;
// - an accepted element, written again, reads back the same type (the
//   element types of the machine's containers and associative arrays too,
//   each read with a description of its own), and writing
//   that reads to the same bytes (the options that widen or narrow types,
//   and those that drop names, are cleared for that round trip);
// - descriptions nest (bit 1 of a description's u32: an element type
//   follows), and an accepted element nests at most 64 elements deep;
// - every description linked is released when the descriptors are reset
//   (the sanitizer's leak check and the live count below).
//
// Byte 0: bit 0 chooses the result form; bits 1-7 with byte 1 give the
// options (0x01, 0x02, 0x04, 0x10, 0x80, 0x100, 0x200). Byte 1, bit 2: the
// machine's own readers of associative arrays and containers
// (CAssociatifCommun, CConteneurCommun, with their attribute lists) in place
// of the stand-in descriptions; their first writing may normalise what was
// read (a default value of one text kind written as another), so the bytes
// are compared from the second writing on. The rest is the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CTString.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/IGestType.h"

using namespace vj;
using fuzz::Verifie;

namespace {

int gnVivantes = 0;


// Deepest nesting of descriptions met while reading, and the current one.
int gnProfondeur = 0;
int gnProfondeurMax = 0;

// A description whose stored form is one u32; its low bit chooses the
// extended form, and bit 1 that an element type follows (a description
// nested in a description, as arrays and associative arrays have).
class CDescription final : public CBaseTypeStructure {
 public:
  CDescription() { ++gnVivantes; }
  ~CDescription() override { --gnVivantes; }
  int vnGetSize() const override { return 4; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return 4; }
  void vSave(CVJBufferMark& b, unsigned int n, IGestType* pi) const override { Ecrit(b, n, pi); }
  bool vbLoad(CVJBufferMark& b, unsigned int n, IGestType* pi) override { return bLit(b, n, pi); }
  // Only the words that have an extended form take it.
  bool vbTypeEtendu(unsigned short w, unsigned int) const override { return (w == 0x1022 || w == 113) && (m_n & 1) != 0; }
  void vSaveEtendu(unsigned short, CVJBufferMark& b, unsigned int n, IGestType* pi) const override { Ecrit(b, n, pi); }
  bool vbLoadEtendu(unsigned short, CVJBufferMark& b, unsigned int n, IGestType* pi, unsigned int nLongueur) override {
    return nLongueur >= sizeof m_n && bLit(b, n, pi) && (m_n & 1) != 0;
  }
  bool vbIdentique(const CBaseTypeStructure& autre) const override {
    const auto& cl = static_cast<const CDescription&>(autre);
    return m_n == cl.m_n && ((m_n & 2) == 0 || CTypeCommun::s_bIdentique(m_clElement, cl.m_clElement) ||
                             CTypeCommun::s_bDescriptionIdentique(m_clElement, cl.m_clElement));
  }
  u32 m_n = 0;
  CTypeCommun m_clElement;

 private:
  void Ecrit(CVJBufferMark& b, unsigned int n, IGestType* pi) const {
    b << m_n;
    if ((m_n & 2) != 0) m_clElement.SerialiseTypeElement(b, n, pi, nullptr);
  }
  bool bLit(CVJBufferMark& b, unsigned int n, IGestType* pi) {
    if (!b.Get(&m_n, sizeof m_n)) return false;
    if ((m_n & 2) == 0) return true;
    gnProfondeurMax = std::max(gnProfondeurMax, ++gnProfondeur);
    const bool bOk = m_clElement.bDeserialiseTypeElement(b, n, pi, nullptr);
    --gnProfondeur;
    return bOk;
  }
};

// A class known by name; its stored form is its name.
class CClasse final : public CKLCommunClass {
 public:
  explicit CClasse(const wchar_t* psz) {
    SetNom(psz);
    ++gnVivantes;
  }
  ~CClasse() override { --gnVivantes; }
  int vnGetSize() const override { return 0; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return 0; }
  void vSave(CVJBufferMark& b, unsigned int, IGestType*) const override {
    b.SaveString(m_clNom.pszGet(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
  }
  bool vbLoad(CVJBufferMark& b, unsigned int, IGestType*) override {
    return b.bReadString(m_clNom, CVJBuffer::MTS_LECTURE, 1252);
  }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  void Termine() override {}
  const wchar_t* vpszGetTypeIDComplet() const override { return L"+:007:1:QB:Natif"; }
  const wchar_t* vpszGetNomLangue(eLANGUE) const override { return L"Natif"; }
  bool vbDescriptionIdentique(const CKLCommunClass& autre) const override { return m_clNom == autre.clGetNom(); }
};

CBaseTypeStructure* pclLitConteneur(CVJBufferMark& b, unsigned int, IGestType*) {
  auto* pcl = new CDescription();
  if (!b.Get(&pcl->m_n, sizeof pcl->m_n)) {
    delete pcl;
    return nullptr;
  }
  pcl->m_n = (pcl->m_n | 1) & ~2u;  // no element type
  return pcl;
}

int gnEnum[4];

class CGest final : public IGestType {
 public:
  explicit CGest(bool bReels) : m_bReels(bReels) {
    m_pclClasse->AddRef();
    m_clNatif.SetType(111);
    m_clNatif.SetTypeStructure(new CClasse(L"Natif"));
  }
  ~CGest() { m_pclClasse->Release(); }
  CBaseTypeStructure* vpclCreeTableau(signed char) override { return new CDescription(); }
  CKLCommunClass* vpclGetKLClass(const wchar_t* psz) override {
    return m_pclClasse->clGetNom() == CTString(psz) ? m_pclClasse : nullptr;
  }
  CKLCommunClass* vpclCreeStructure() override { return new CClasse(L""); }
  CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t*) override { return nullptr; }
  CBaseTypeStructure* vpclGetNETClass(const wchar_t*) override { return nullptr; }
  bool vbTypeInconnu(u16 w, const wchar_t*) override { return (w & 1) == 0; }
  CBaseTypeStructure* vpclGetKLStructure(u16, CVJBufferMark& b, unsigned int, unsigned int) override {
    auto* pcl = new CClasse(L"");
    if (!pcl->vbLoad(b, 0, this)) {
      delete pcl;
      return nullptr;
    }
    return pcl;
  }
  CBaseTypeStructure* vpclGetTypeDebogage(u16 w, CVJBufferMark& b, unsigned int n) override {
    return vpclGetKLStructure(w, b, n, 0);
  }
  CKLCommunClass* vpclNewKLStruct() override { return nullptr; }
  CBaseTypeStructure* vpclCreeAssociatif() override {
    return m_bReels ? static_cast<CBaseTypeStructure*>(new CAssociatifCommun()) : new CDescription();
  }
  CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t*) override { return nullptr; }
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t* psz) override {
    return CTString(psz) == CTString(L"+:007:1:QB:Natif") ? &m_clNatif : nullptr;
  }
  bool vbRemplitTypeComposanteRef(CTypeCommun&) override { return false; }
  const wchar_t* vpszGetNomComplet(const CBaseTypeStructure* pcl) override {
    return static_cast<const CKLCommunClass*>(pcl)->clGetNom().pszGet();
  }
  int veForcePlateforme() override { return 3; }
  int vnGetNumeroType(const CEnumerationCombinaisonExec* pcl) override {
    for (int i = 0; i < 4; ++i) {
      if (pcl == reinterpret_cast<const CEnumerationCombinaisonExec*>(&gnEnum[i])) return i;
    }
    return -1;
  }
  int vnAdapteNumeroType(int n) override { return n; }
  CEnumerationCombinaisonExec* vpclGetType(int n) override {
    return n >= 0 && n < 4 ? reinterpret_cast<CEnumerationCombinaisonExec*>(&gnEnum[n]) : nullptr;
  }
  void vSauveTypeDump(const CEnumerationCombinaisonExec* pcl, CVJBufferMark& b) override {
    b << static_cast<i32>(vnGetNumeroType(pcl));
  }
  CEnumerationCombinaisonExec* vpclGetTypeDump(u16, CVJBufferMark& b) override {
    i32 n = 0;
    return b.Get(&n, sizeof n) ? vpclGetType(n) : nullptr;
  }
  const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure*) override { return L""; }
  CXError* vpclGetErreur() override { return nullptr; }

  const bool m_bReels;  // the machine's own associative arrays
  CClasse* m_pclClasse = new CClasse(L"Client");
  CTypeCommun m_clNatif;
};

// The same type: identical, or (descriptions read twice are two objects)
// the same description. The machine's own containers and associative arrays
// call two element types identical only when they share their description,
// which a structure's element read twice never does: their element types
// are compared here as the same type, each as this compares it.
bool bMemeType(const CTypeCommun& a, const CTypeCommun& b) {
  if (CTypeCommun::s_bIdentique(a, b) || CTypeCommun::s_bDescriptionIdentique(a, b)) return true;
  if (a.wGetTypeMasque() != b.wGetTypeMasque()) return false;
  const CBaseTypeStructure* pa = a.pclGetTypeStructure();
  const CBaseTypeStructure* pb = b.pclGetTypeStructure();
  if (pa == nullptr || pb == nullptr) return false;
  if (const auto* pca = dynamic_cast<const CConteneurCommun*>(pa)) {
    const auto* pcb = dynamic_cast<const CConteneurCommun*>(pb);
    return pcb != nullptr && pca->eGetTypeConteneur() == pcb->eGetTypeConteneur() &&
           bMemeType(pca->clGetTypeElement(), pcb->clGetTypeElement());
  }
  if (const auto* paa = dynamic_cast<const CAssociatifCommun*>(pa)) {
    const auto* pab = dynamic_cast<const CAssociatifCommun*>(pb);
    return pab != nullptr && paa->nGetTypeCle() == pab->nGetTypeCle() && paa->nGetOptions() == pab->nGetOptions() &&
           bMemeType(paa->clGetTypeElement(), pab->clGetTypeElement());
  }
  return false;
}
bool bMemeType(const CTypeMultiple& a, const CTypeMultiple& b) {
  if (a.nGetNbElement() != b.nGetNbElement()) return false;
  for (int i = 0; i < a.nGetNbElement(); ++i) {
    if (!bMemeType(a.clGetElement(i), b.clGetElement(i))) return false;
  }
  return true;
}

std::vector<u8> Octets(const CVJBufferMark& b) { return std::vector<u8>(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  const bool bReels = (pData[1] & 4) != 0;
  CBaseTypeStructure::ms_pfnGetConteneur = bReels ? &CConteneurCommun::s_pclGetConteneur : &pclLitConteneur;
  const bool bMultiple = (pData[0] & 1) != 0;
  const unsigned int nOptions = ((pData[0] >> 1) & 0x17) | (pData[0] & 0x80) | (static_cast<unsigned>(pData[1] & 3) << 8);
  const unsigned int nOptionsAllerRetour = nOptions & ~0x383u;
  {
    CGest gest(bReels);
    auto* pclStructure = new CClasse(L"Noeud");
    pclStructure->AddRef();
    gnProfondeurMax = 0;
    CVJBufferMark b;
    b.SetAll(pData + 2, static_cast<unsigned long>(nTaille - 2));
    if (!bMultiple) {
      CTypeCommun cl;
      const bool bOk = cl.bDeserialiseTypeElement(b, nOptions, &gest, pclStructure);
      Verifie(b.dwGetOffset() <= b.dwGetSize());
      // Elements nest at most 64 deep: the head and 63 descriptions' elements.
      Verifie(!bOk || gnProfondeurMax <= 63);
      if (bOk) {
        CVJBufferMark w1;
        cl.SerialiseTypeElement(w1, nOptionsAllerRetour, &gest, pclStructure);
        w1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
        CTypeCommun cl2;
        Verifie(cl2.bDeserialiseTypeElement(w1, nOptionsAllerRetour, &gest, pclStructure));
        Verifie(w1.dwGetOffset() == w1.dwGetSize());
        Verifie(bMemeType(cl, cl2));
        CVJBufferMark w2;
        cl2.SerialiseTypeElement(w2, nOptionsAllerRetour, &gest, pclStructure);
        if (!bReels) {
          Verifie(Octets(w1) == Octets(w2));
        } else {
          w2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
          CTypeCommun cl3;
          Verifie(cl3.bDeserialiseTypeElement(w2, nOptionsAllerRetour, &gest, pclStructure));
          CVJBufferMark w3;
          cl3.SerialiseTypeElement(w3, nOptionsAllerRetour, &gest, pclStructure);
          Verifie(Octets(w2) == Octets(w3));
        }
      }
    } else {
      const u64 nDebut = b.dwGetOffset();
      CTypeMultiple m;
      const bool bOk = m.bDeserialiseMultiple(b, nOptions, &gest, pclStructure);
      Verifie(b.dwGetOffset() <= b.dwGetSize());
      Verifie(!bOk || gnProfondeurMax <= 63);
      if (b.dwGetSize() - nDebut >= 4) {
        u32 nLongueur = 0;
        std::memcpy(&nLongueur, pData + 2, 4);
        Verifie(b.dwGetOffset() <= nDebut + (nLongueur >= 4 ? nLongueur : 4) || b.dwGetOffset() == b.dwGetSize());
      }
      if (bOk) {
        CVJBufferMark w1;
        m.SerialiseMultiple(w1, nOptionsAllerRetour, &gest, pclStructure);
        w1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
        CTypeMultiple m2;
        Verifie(m2.bDeserialiseMultiple(w1, nOptionsAllerRetour, &gest, pclStructure));
        Verifie(bMemeType(m, m2));
        CVJBufferMark w2;
        m2.SerialiseMultiple(w2, nOptionsAllerRetour, &gest, pclStructure);
        if (!bReels) {
          Verifie(Octets(w1) == Octets(w2));
        } else {
          w2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
          CTypeMultiple m3;
          Verifie(m3.bDeserialiseMultiple(w2, nOptionsAllerRetour, &gest, pclStructure));
          CVJBufferMark w3;
          m3.SerialiseMultiple(w3, nOptionsAllerRetour, &gest, pclStructure);
          Verifie(Octets(w2) == Octets(w3));
        }
      }
    }
    pclStructure->Release();
  }
  Verifie(gnVivantes == 0);
  return 0;
}
