// Reads any bytes as a class record (vm/classes/CClasseRecord.h) into a new
// description, the bytes plain or coded from a chosen byte on, with a small
// type manager that knows one base class ("Base", 8 bytes, one critical
// section), the description being read ("Elle", as a class loader hands
// back the entry it is reading) and a class derived from it ("Fils"), and
// answers the platform the input chooses. Properties:
// - the reader never leaves the cursor past the buffer's end;
// - an accepted description is coherent: its base part and instance sizes
//   are not negative, a fixed text or buffer member's size is at least its
//   declared length, its bases' parts fit in its base part, every member
//   lies inside the instance's own part (or the static block) with a
//   critical-section index among its own or -1, the constructor and
//   destructor are methods of the table;
// - lookups over it by every member's name find a member, and lookups of
//   another name and the ancestor test come back (the hierarchy has an
//   end: a base that is the class or derives from it is refused);
// - everything it holds is released (the sanitizer's leak check and the
//   live count of bases).
//
// Byte 0: the platform (low 3 bits), bit 3 codes the buffer from byte 1's
// value on. The rest is the record.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzBuffer.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/types/IGestType.h"
#include "vm/utilities/CNomStandardPile.h"

using namespace vj;
using fuzz::Verifie;

namespace {

int gnVivantes = 0;

class CClasse final : public CKLCommunClass {
 public:
  CClasse() { ++gnVivantes; }
  ~CClasse() override { --gnVivantes; }
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbLoad(CVJBufferMark&, unsigned int, IGestType*) override { return false; }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  void DonneTaille(i32 n) {
    m_nTailleInstance = n;
    m_nNbSection = 1;
  }
};

class CGest final : public IGestType {
 public:
  explicit CGest(int nPlateforme) : m_nPlateforme(nPlateforme) {
    m_pclBase = new CClasse();
    m_pclBase->SetNom(L"Base");
    m_pclBase->DonneTaille(8);
    m_pclBase->AddRef();
  }
  ~CGest() {
    if (m_pclFils != nullptr) m_pclFils->Release();
    m_pclBase->Release();
  }
  // The description being read and a class derived from it.
  void SetLue(CClasse* pcl) {
    m_pclLue = pcl;
    m_pclFils = new CClasse();
    m_pclFils->SetNom(L"Fils");
    m_pclFils->AddRef();
    m_pclFils->_vpclAddBaseClass(pcl, 2, 0, 0);
  }
  CBaseTypeStructure* vpclCreeTableau(signed char) override { return nullptr; }
  CKLCommunClass* vpclGetKLClass(const wchar_t* psz) override {
    const CTString clNom(psz);
    if (m_pclBase->clGetNom() == clNom) return m_pclBase;
    if (m_pclLue != nullptr && clNom == CTString(L"Elle")) return m_pclLue;
    if (m_pclFils != nullptr && m_pclFils->clGetNom() == clNom) return m_pclFils;
    return nullptr;
  }
  CKLCommunClass* vpclCreeStructure() override { return nullptr; }
  CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t*) override { return nullptr; }
  CBaseTypeStructure* vpclGetNETClass(const wchar_t*) override { return nullptr; }
  bool vbTypeInconnu(u16, const wchar_t*) override { return false; }
  CBaseTypeStructure* vpclGetKLStructure(u16, CVJBufferMark&, unsigned int, unsigned int) override { return nullptr; }
  CBaseTypeStructure* vpclGetTypeDebogage(u16, CVJBufferMark&, unsigned int) override { return nullptr; }
  CKLCommunClass* vpclNewKLStruct() override { return nullptr; }
  CBaseTypeStructure* vpclCreeAssociatif() override { return nullptr; }
  CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t*) override { return nullptr; }
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t*) override { return nullptr; }
  bool vbRemplitTypeComposanteRef(CTypeCommun&) override { return false; }
  const wchar_t* vpszGetNomComplet(const CBaseTypeStructure*) override { return L""; }
  int veForcePlateforme() override { return m_nPlateforme; }
  int vnGetNumeroType(const CEnumerationCombinaisonExec*) override { return -1; }
  int vnAdapteNumeroType(int n) override { return n; }
  CEnumerationCombinaisonExec* vpclGetType(int) override { return nullptr; }
  void vSauveTypeDump(const CEnumerationCombinaisonExec*, CVJBufferMark&) override {}
  CEnumerationCombinaisonExec* vpclGetTypeDump(u16, CVJBufferMark&) override { return nullptr; }
  const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure*) override { return L""; }
  CXError* vpclGetErreur() override { return nullptr; }

 private:
  int m_nPlateforme;
  CClasse* m_pclBase;
  CClasse* m_pclLue = nullptr;
  CClasse* m_pclFils = nullptr;
};

// The bytes that the writers of a fixed text or buffer fill from its
// declared length (its characters; for the others nothing).
i64 nTailleMinimale(const CTypeCommun& cl) {
  const i64 n = cl.dwGetExtra();
  switch (cl.nGetTypeBase()) {
    case 16: return 4 * n;
    case 19: case 21: case 22: case 23: case 28: return n;
    default: return 0;
  }
}

void VerifieCoherente(CClasse& cl) {
  Verifie(cl.nGetTailleBase() >= 0 && cl.nGetTailleInstance() >= cl.nGetTailleBase());
  i64 nBases = 0;
  for (int i = 0; i < cl.nGetNbBase(); ++i) nBases += cl.pclGetBase(i)->pclClasse->nGetTailleInstance();
  Verifie(nBases <= cl.nGetTailleBase());
  for (int i = 0; i < cl.nGetNbMembre(); ++i) {
    const CInfoMembre* p = cl.pclGetMembreIndice(i);
    const i64 nFin = static_cast<i64>(p->nOffset) + p->clType.nGetSize();
    // A fixed text or buffer takes at least the bytes of its declared
    // length, which its writers fill (a size computed from the length must
    // not wrap round below it).
    Verifie(p->clType.nGetSize() >= nTailleMinimale(p->clType));
    if (p->bGlobal()) {
      Verifie(p->nOffset >= 0 && nFin <= cl.nGetTailleStatique());
      Verifie(p->nIndiceSection >= -1 && p->nIndiceSection < cl.nGetNbSectionStatique());
    } else {
      Verifie(p->nOffset >= 0 && nFin <= static_cast<i64>(cl.nGetTailleInstance()) - cl.nGetTailleBase());
      Verifie(p->nIndiceSection >= -1 && p->nIndiceSection < cl.nGetNbSection() - cl.nGetNbSectionBase());
    }
    CNomStandardPile clNom(p->clNom.pszGet());
    u8 nAcces = 2;
    Verifie(cl.vpclGetMembre(clNom, nAcces, 1) != nullptr);
  }
  {
    // (The name may be in the record: only the coming back counts.)
    CNomStandardPile clAbsent(L"\x01");
    u8 nAcces = 2;
    (void)cl.vpclGetMembre(clAbsent, nAcces, 0);
    nAcces = 2;
    (void)cl.vpclGetMethode(clAbsent, nAcces, 0);
    CClasse clAutre;
    Verifie(cl.nEstAncetre(&clAutre) == 0);
  }
  for (CInfoMethode* p : {cl.pclGetConstructeur(), cl.pclGetDestructeur()}) {
    if (p == nullptr) continue;
    bool bTrouve = false;
    for (int i = 0; i < cl.nGetNbMethode(); ++i) bTrouve = bTrouve || cl.pclGetMethodeIndice(i) == p;
    Verifie(bTrouve);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  {
    CGest gest(pData[0] & 7);
    CVJBufferMark b;
    fuzz::RemplitBuffer(b, pData + 2, nTaille - 2, (pData[0] & 8) != 0, pData[1]);
    auto* pcl = new CClasse();
    pcl->AddRef();
    gest.SetLue(pcl);
    const bool bOk = pcl->bDeserialise(b, 0, &gest);
    Verifie(b.dwGetOffset() <= b.dwGetSize());
    if (bOk) VerifieCoherente(*pcl);
    pcl->Release();
  }
  Verifie(gnVivantes == 0);
  return 0;
}
