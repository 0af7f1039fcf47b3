// Reads any bytes as the serialised value of a variable, into a value object
// of a type the input chooses: the answer is one of the reader's results; a
// refused block (header, type, damaged section or binary part) never reaches
// the object; an accepted simple value is assigned once, and written again
// it reads back the same value (texts within the basic plane).
//
// Byte 0: bits 0-6 choose the variable's type word (a simple type, or one
// that travels as a binary serialisation); bit 7 packs the rest from byte 8
// on as the writer does, so that the reader also meets coded parts that
// unpack; the rest is the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "include/IVMFactory.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/values/CDecimal.h"
#include "vm/objects/CObjetBase.h"
#include "vm/variables/ValeurSerialisee.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

class CFabrique final : public IVMFactory {
 public:
  IDecimal* piCreeDecimal(const IDecimal* piModele) override {
    auto* pcl = new (std::nothrow) CDecimal(CDecimal::kPRECISION_MAX, 0);
    if (pcl != nullptr && piModele != nullptr) pcl->Set(piModele);
    return pcl;
  }
  void LibereDecimal(IDecimal* pi) override { delete static_cast<CDecimal*>(pi); }
  int nGetVersion() override { return 1; }
};

// A value object that keeps what it is given.
class CObjetFuzz final : public CObjetBase {
 public:
  explicit CObjetFuzz(u16 w) : m_wType(w) {}
  int eGetType() override { return TYPE_VALEUR_ANY; }
  unsigned short vwGetFullType(CVM*) override { return m_wType; }
  bool vbAffecteAny(const CAny& clValeur, CVM*, CXError*) override {
    ++m_nAffecte;
    m_clValeur = clValeur;
    return true;
  }
  bool vbEmpileAny(CAny& clValeur, int, CVM*, CXError*) override {
    clValeur = m_clValeur;
    return true;
  }
  u16 m_wType;
  int m_nAffecte = 0;
  CAny m_clValeur;
};

std::vector<u8> Enregistrement(const CAny& v) {
  CVJBuffer cl;
  v.Serialise(cl);
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

// The record keeps a wide character as one 16-bit unit, as its peers do: a
// text read from an older record with characters above U+FFFF does not come
// back the same, by design.
bool bHorsPlanDeBase(const CAny& v) {
  const wchar_t* psz = nullptr;
  unsigned long n = 0;
  const CAny_Intern* pclKind = v.pclGetKind();
  if (pclKind == nullptr || pclKind->nGetPCWSTR(&psz) != 0 || psz == nullptr || pclKind->nGetSTRLEN(&n) != 0) {
    return false;
  }
  for (unsigned long i = 0; i < n; ++i) {
    if (static_cast<u32>(psz[i]) > 0xFFFF) return true;
  }
  return false;
}

constexpr u16 kTYPES[] = {8, 16, 19, 12, 13, 28, 24, 26, 34, 36, 37, 62, 113, 0x1008, 0x108};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  static CFabrique s_clFabrique;
  gstLiaisonConversion.piFactory = &s_clFabrique;
  if (nTaille < 1) return 0;
  const u16 wType = kTYPES[(pData[0] & 0x7F) % (sizeof kTYPES / sizeof kTYPES[0])];
  const std::size_t n = nTaille - 1;
  CSimpleBuffer clBloc;
  if ((pData[0] & 0x80) != 0 && n > ValeurSerialisee::kPREMIER_OCTET_CODE) {
    CVJBuffer clCode(CVJBuffer::BUFFER_PACK_1, 0, 0);
    clCode.DefineFirstCodedByte(ValeurSerialisee::kPREMIER_OCTET_CODE);
    clCode.Set(pData + 1, static_cast<unsigned long>(n));
    clCode.__CodeBuffer();
    clBloc.CopyBuffer(clCode.pGetBuffer(), static_cast<unsigned long>(clCode.dwGetSize()));
  } else if (n != 0) {
    clBloc.CopyBuffer(pData + 1, static_cast<unsigned long>(n));
  }

  auto* pcl = new CObjetFuzz(wType);
  CXError clErreur(&gstMyModuleInfo0);
  int nForme = 99;
  const int nResultat = ValeurSerialisee::s_nLit(*pcl, wType, &clBloc, 0, nullptr, &clErreur, &nForme);
  if (nResultat < 0 || nResultat > 3) std::abort();
  if (nResultat != ValeurSerialisee::kLECTURE_FAITE) {
    if (pcl->m_nAffecte != 0 || nForme != 99) std::abort();
  } else {
    if (ValeurSerialisee::s_bFormeBinaire(wType) || pcl->m_nAffecte != 1 || nForme != -1) std::abort();
    // Written again, the value reads back the same.
    CSimpleBuffer clEcrit;
    if (ValeurSerialisee::s_nEcrit(*pcl, wType, &clEcrit, 0, nullptr, &clErreur, &nForme) != 1) std::abort();
    auto* pclRelu = new CObjetFuzz(wType);
    if (ValeurSerialisee::s_nLit(*pclRelu, wType, &clEcrit, 0, nullptr, &clErreur, &nForme) != 1) std::abort();
    if (!bHorsPlanDeBase(pcl->m_clValeur) && Enregistrement(pclRelu->m_clValeur) != Enregistrement(pcl->m_clValeur)) {
      std::abort();
    }
    pclRelu->vRelease();
  }
  pcl->vRelease();
  return 0;
}
