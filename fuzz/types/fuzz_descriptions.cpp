// Reads any bytes as the stored descriptions of the machine's types: a
// declaration attribute list, an array description (with and without
// negative sizes allowed), an associative array description, and a container
// description in its extended form. Properties:
// - a reader never leaves the cursor past the buffer's end;
// - an array never holds more than its ten dimension slots;
// - what a reader accepts, written again, reads back; from the second
//   writing on the bytes stay the same (the first may normalise what was
//   read, a dynamic value of one text kind written as another);
// - every description and attribute made is released (the sanitizer's leak
//   check).
//
// Byte 0: low 2 bits the reader (0 attributes, 1 array, 2 associative array,
// 3 container), bit 2 allows negative array sizes. The rest is the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/IGestType.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;

namespace {


class CTableau final : public CKLCommunArray {
 public:
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
};

class CGest final : public IGestType {
 public:
  CBaseTypeStructure* vpclCreeTableau(signed char) override { return new CTableau(); }
  CKLCommunClass* vpclGetKLClass(const wchar_t*) override { return nullptr; }
  CKLCommunClass* vpclCreeStructure() override { return nullptr; }
  CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t*) override { return nullptr; }
  CBaseTypeStructure* vpclGetNETClass(const wchar_t*) override { return nullptr; }
  bool vbTypeInconnu(u16, const wchar_t*) override { return false; }
  CBaseTypeStructure* vpclGetKLStructure(u16, CVJBufferMark&, unsigned int, unsigned int) override { return nullptr; }
  CBaseTypeStructure* vpclGetTypeDebogage(u16, CVJBufferMark&, unsigned int) override { return nullptr; }
  CKLCommunClass* vpclNewKLStruct() override { return nullptr; }
  CBaseTypeStructure* vpclCreeAssociatif() override { return new CAssociatifCommun(); }
  CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t*) override { return nullptr; }
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t*) override { return nullptr; }
  bool vbRemplitTypeComposanteRef(CTypeCommun&) override { return false; }
  const wchar_t* vpszGetNomComplet(const CBaseTypeStructure*) override { return L""; }
  int veForcePlateforme() override { return 0; }
  int vnGetNumeroType(const CEnumerationCombinaisonExec*) override { return -1; }
  int vnAdapteNumeroType(int n) override { return n; }
  CEnumerationCombinaisonExec* vpclGetType(int) override { return nullptr; }
  void vSauveTypeDump(const CEnumerationCombinaisonExec*, CVJBufferMark&) override {}
  CEnumerationCombinaisonExec* vpclGetTypeDump(u16, CVJBufferMark&) override { return nullptr; }
  const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure*) override { return L""; }
  CXError* vpclGetErreur() override { return &m_clErreur; }

  CXError m_clErreur{&gstMyModuleInfo0};
};

std::vector<u8> Octets(const CVJBufferMark& b) { return std::vector<u8>(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize()); }

// Writes the accepted object with w; then twice: a fresh object reads the
// last bytes (it must accept them) and writes them again with f. The last two
// writings are the same bytes. A dimension that the first reading accepted
// negative is written as it is, so the readings after it accept them too.
template <class W, class F>
void AllerRetour(W w, F f) {
  CVJBufferMark b1;
  CVJBufferMark b2;
  CVJBufferMark b3;
  w(b1);
  b1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  Verifie(f(b1, b2));
  b2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  Verifie(f(b2, b3));
  Verifie(Octets(b2) == Octets(b3));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const unsigned int nLecteur = pData[0] & 3;
  const unsigned int nOptions = (pData[0] & 4) != 0 ? CKLCommunArray::kOPT_DIM_NEGATIVE : 0;
  CGest gest;
  CVJBufferMark b;
  b.SetAll(pData + 1, static_cast<unsigned long>(nTaille - 1));
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  switch (nLecteur) {
    case 0: {
      CListeAttributCommun cl;
      const bool bOk = cl.bDeserialise(b);
      Verifie(b.dwGetOffset() <= b.dwGetSize());
      if (bOk) {
        AllerRetour([&](CVJBufferMark& o) { cl.Serialise(o); },
                    [](CVJBufferMark& i, CVJBufferMark& o) {
                      CListeAttributCommun cl2;
                      if (!cl2.bDeserialise(i)) return false;
                      cl2.Serialise(o);
                      return true;
                    });
      }
      break;
    }
    case 1: {
      CTableau cl;
      const bool bOk = cl.vbLoad(b, nOptions, &gest);
      Verifie(b.dwGetOffset() <= b.dwGetSize());
      Verifie(cl.nGetNbDim() >= 0 && cl.nGetNbDim() <= CKLCommunArray::kNB_DIM_MAX);
      (void)cl.vnGetSize();
      (void)cl.nGetNbDimAccessible();
      if (bOk) {
        AllerRetour([&](CVJBufferMark& o) { cl.vSave(o, 0, &gest); },
                    [&](CVJBufferMark& i, CVJBufferMark& o) {
                      CTableau cl2;
                      if (!cl2.vbLoad(i, CKLCommunArray::kOPT_DIM_NEGATIVE, &gest)) return false;
                      cl2.vSave(o, 0, &gest);
                      return true;
                    });
      }
      break;
    }
    case 2: {
      CAssociatifCommun cl;
      const bool bOk = cl.vbLoad(b, nOptions, &gest);
      Verifie(b.dwGetOffset() <= b.dwGetSize());
      if (bOk) {
        AllerRetour([&](CVJBufferMark& o) { cl.vSave(o, 0, &gest); },
                    [&](CVJBufferMark& i, CVJBufferMark& o) {
                      CAssociatifCommun cl2;
                      if (!cl2.vbLoad(i, CKLCommunArray::kOPT_DIM_NEGATIVE, &gest)) return false;
                      cl2.vSave(o, 0, &gest);
                      return true;
                    });
      }
      break;
    }
    default: {
      CBaseTypeStructure* pcl = CConteneurCommun::s_pclGetConteneur(b, nOptions, &gest);
      Verifie(b.dwGetOffset() <= b.dwGetSize());
      if (pcl != nullptr) {
        pcl->AddRef();
        AllerRetour([&](CVJBufferMark& o) { pcl->vSaveEtendu(113, o, 0, &gest); },
                    [&](CVJBufferMark& i, CVJBufferMark& o) {
                      std::unique_ptr<CBaseTypeStructure> pcl2(
                          CConteneurCommun::s_pclGetConteneur(i, CKLCommunArray::kOPT_DIM_NEGATIVE, &gest));
                      if (pcl2 == nullptr || pcl2->vnGetGenreConteneur() != pcl->vnGetGenreConteneur()) return false;
                      pcl2->vSaveEtendu(113, o, 0, &gest);
                      return true;
                    });
        pcl->Release();
      }
      break;
    }
  }
  return 0;
}
