// Library files read from memory: the header area, the version block, the
// index, every entry's parts in two languages, every entry's element stream
// read whole, and the used-component table. Whatever the bytes, the reader
// answers (true or false) and every part it gives lies inside the input,
// after the header area.
// Each element is also read as the engine reads a data file kept inside a
// library, through the stream over the element: what it gives matches the
// element's own reads and stays inside the element, also once the library
// closed while the stream is still held.
//
// The version block and (from format 7) the index block are packed and
// enciphered: a byte changed by libFuzzer in them rarely decodes, so its own
// changes seldom reach the fields of the tables. Besides them, the mutator
// (one input in two, when the input holds a library's header area) decodes
// one of the library's own tables, the version block or the index, changes
// a word of its plain content (a count, an offset, a size, a length, a
// string's bytes) or cuts it short, and codes it again in place; or it
// writes a word of the header area itself (format version, flags, block
// lengths, the code block offset). A seed holds a library of each form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CIXVJLElement.h"
#include "util/files/CMemoryStream.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/CXVJLElement.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/ErrorDef0.h"
#include "util/errors/ModuleInfo.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;

namespace {

constexpr std::size_t kTAILLE_ENTETE_TYPE = 20;  // the typed file header

u32 nLit32(const u8* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

// The plain content of a table block as stored (coded or plain); false when
// it does not decode.
bool bDecode(const std::string& s, bool bCode, std::string& sPlain) {
  if (!bCode) {
    sPlain = s;
    return true;
  }
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, formatvjl::kMOT_DE_PASSE_BLOCS);
  if (!s.empty()) cl.SetCodedData(s.data(), static_cast<unsigned long>(s.size()));
  if (cl.bIsCoded() && !cl.__UncodeBuffer()) return false;
  sPlain.assign(reinterpret_cast<const char*>(cl.pGetBuffer()), static_cast<std::size_t>(cl.dwGetSize()));
  return true;
}

std::string sCode(const std::string& sPlain, bool bCode) {
  if (!bCode) return sPlain;
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, formatvjl::kMOT_DE_PASSE_BLOCS);
  if (!sPlain.empty()) cl.Set(sPlain.data(), static_cast<unsigned long>(sPlain.size()));
  cl.__CodeBuffer();
  return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), static_cast<std::size_t>(cl.dwGetSize()));
}

// A value that damaged files hold in a word of nLargeur bytes.
u64 nValeurEndommagee(std::minstd_rand& clAlea, u64 nAncien, unsigned nLargeur, std::size_t nTaille) {
  const u64 tab[] = {0,
                     1,
                     nAncien + 1,
                     nAncien - 1,
                     nAncien ^ (u64{1} << (clAlea() % (8 * nLargeur))),
                     0xFFFFFFFFu,
                     0x7FFFFFFFu,
                     0x80000000u,
                     nTaille,
                     nTaille - 4,
                     ~0ull - 7,  // a few bytes before the base: into the header area
                     0x7FFFFFFFFFFFFFF0ull,
                     static_cast<u64>(clAlea()) << 32 | clAlea()};
  return tab[clAlea() % (sizeof tab / sizeof tab[0])];
}

// The header area of a library at the start of the input: the positions of
// its words and blocks; false when the input holds none.
struct STZones {
  std::size_t oFormat = 0;
  u32 nFormat = 0;
  std::size_t oL1 = 0, oBloc1 = 0;
  u32 nL1 = 0;
  std::size_t oCodeBloc = 0, oL2 = 0, oBloc2 = 0;
  u32 nL2 = 0;
  std::size_t oL3 = 0;  // 0: none (below format 30)
};

bool bZones(const u8* p, std::size_t n, STZones& st) {
  if (n < kTAILLE_ENTETE_TYPE + 12 || nLit32(p + 8) != formatvjl::kTYPE_FICHIER) return false;
  std::size_t o = kTAILLE_ENTETE_TYPE;
  st.oFormat = o;
  st.nFormat = nLit32(p + o);
  st.oL1 = o + 8;
  st.nL1 = nLit32(p + st.oL1);
  st.oBloc1 = st.oL1 + 4;
  if (st.nL1 > n - st.oBloc1) return false;
  st.oCodeBloc = st.oBloc1 + st.nL1;
  st.oL2 = st.oCodeBloc + 8;
  if (st.oL2 + 4 > n) return false;
  st.nL2 = nLit32(p + st.oL2);
  st.oBloc2 = st.oL2 + 4;
  if (st.nL2 > n - st.oBloc2) return false;
  if (st.nFormat >= formatvjl::kFORMAT_SECTIONS && st.oBloc2 + st.nL2 + 4 <= n) st.oL3 = st.oBloc2 + st.nL2;
  return true;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* pData, size_t nTaille, size_t nTailleMax);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* pData, size_t nTaille, size_t nTailleMax, unsigned int nGraine) {
  std::minstd_rand clAlea(nGraine);
  STZones st;
  if (clAlea() % 2 != 0 || !bZones(pData, nTaille, st)) return LLVMFuzzerMutate(pData, nTaille, nTailleMax);
  const unsigned nChoix = clAlea() % 4;
  if (nChoix == 0) {
    // A word of the header area.
    struct {
      std::size_t o;
      unsigned nLargeur;
    } tab[] = {{st.oFormat, 4}, {st.oFormat + 4, 4}, {st.oL1, 4}, {st.oCodeBloc, 8}, {st.oL2, 4}, {st.oL3, 4}};
    const auto& m = tab[clAlea() % (st.oL3 != 0 ? 6 : 5)];
    u64 nAncien = 0;
    std::memcpy(&nAncien, pData + m.o, m.nLargeur);
    const u64 v = nValeurEndommagee(clAlea, nAncien, m.nLargeur, nTaille);
    std::memcpy(pData + m.o, &v, m.nLargeur);
    return nTaille;
  }
  // A table: the version block (when there is one) or the index.
  const bool bVersion = nChoix == 1 && st.nL1 != 0;
  const std::size_t oLongueur = bVersion ? st.oL1 : st.oL2;
  const std::size_t oBloc = bVersion ? st.oBloc1 : st.oBloc2;
  const u32 nL = bVersion ? st.nL1 : st.nL2;
  const bool bCode = bVersion || st.nFormat >= formatvjl::kFORMAT_INDEX_CODE;
  std::string sPlain;
  if (!bDecode(std::string(reinterpret_cast<const char*>(pData + oBloc), nL), bCode, sPlain) || sPlain.empty()) {
    return LLVMFuzzerMutate(pData, nTaille, nTailleMax);
  }
  const std::size_t nPosition = clAlea() % sPlain.size();
  switch (clAlea() % 4) {
    case 0:  // cut short (a name, a count or an entry without its end)
      sPlain.resize(nPosition);
      break;
    case 1: {  // a byte
      sPlain[nPosition] = static_cast<char>(clAlea() % 3 == 0 ? 0 : clAlea());
      break;
    }
    default: {  // a word: a count, an offset, a size
      const unsigned nLargeur = clAlea() % 2 == 0 ? 4 : 8;
      if (nPosition + nLargeur > sPlain.size()) {
        sPlain.resize(nPosition);
        break;
      }
      u64 nAncien = 0;
      std::memcpy(&nAncien, sPlain.data() + nPosition, nLargeur);
      const u64 v = nValeurEndommagee(clAlea, nAncien, nLargeur, nTaille);
      std::memcpy(sPlain.data() + nPosition, &v, nLargeur);
      break;
    }
  }
  const std::string sNouveau = sCode(sPlain, bCode);
  const std::size_t nApres = nTaille - (oBloc + nL);
  const std::size_t nNouvelle = oBloc + sNouveau.size() + nApres;
  if (nNouvelle > nTailleMax || sNouveau.size() > 0xFFFFFFFFu) return LLVMFuzzerMutate(pData, nTaille, nTailleMax);
  std::memmove(pData + oBloc + sNouveau.size(), pData + oBloc + nL, nApres);
  std::memcpy(pData + oBloc, sNouveau.data(), sNouveau.size());
  const u32 nLNouveau = static_cast<u32>(sNouveau.size());
  std::memcpy(pData + oLongueur, &nLNouveau, 4);
  return nNouvelle;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  std::vector<u8> tab(pData, pData + n);
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  if (!pcl->bAssociate(tab.data(), static_cast<u32>(tab.size()))) {
    pcl->dwRelease();
    return 0;
  }
  std::vector<IXStream*> tabFlux;
  {
    CVJLFile cl;
    const bool bOuvert = cl.vbOuvreStream(pcl);
    if (bOuvert) {
      for (int i = 0; i < cl.nGetNbElement() && i < 64; ++i) {
        CVJLIndex* p = cl.pclGetIndexFile(i);
        for (u32 nLangue : {1u, 6u}) {
          CSimpleBuffer b;
          if (cl.bGetSimpleBuffer(p, &b, nLangue) && b.nGetSize() > n) __builtin_trap();
        }
        CSimpleBuffer b;
        if (cl.bGetBufferCode(p, &b) && b.nGetSize() > n) __builtin_trap();
        // A part lies after the header area, where the data base is, or at
        // no position at all (-1, which no read takes).
        if (b.nGetSize() != 0 && cl.oGetOffsetCode(p) < cl.oGetBaseDonnees()) __builtin_trap();
        if (const i64 o = cl.oGetOffset(p); o >= 0 && o < cl.oGetBaseDonnees()) __builtin_trap();
        CXVJLElement* pclElement = cl.pclGetElementVJL(p, nullptr);
        if (pclElement->bOpen(nullptr, L"", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                              IXStream::FLAG_AUCUN, nullptr)) {
          u8 ab[64];
          u32 nLu = 0;
          u64 nTotal = 0;
          while (pclElement->bRead(nullptr, ab, sizeof(ab), &nLu) && nLu != 0 && nTotal <= n) nTotal += nLu;
          if (nTotal > n) __builtin_trap();
          // The same bytes through the stream over the element.
          auto* pclFlux = new CIXVJLElement(pclElement);
          pclFlux->dwAddRef();
          const i64 oTaille = pclElement->oGetSize(nullptr);
          for (i64 o : {i64{0}, oTaille / 2, oTaille - 1, oTaille}) {
            u8 abFlux[64];
            u8 abDirect[64];
            u32 nFlux = 0;
            u32 nDirect = 0;
            const bool bFlux = pclFlux->bRead(o, abFlux, sizeof(abFlux), &nFlux);
            const bool bDirect = pclElement->bRead(nullptr, o, abDirect, sizeof(abDirect), &nDirect);
            if (bFlux != bDirect || nFlux != nDirect || nFlux > sizeof(abFlux)) __builtin_trap();
            if (bFlux && o >= 0 && static_cast<u64>(o) + nFlux > static_cast<u64>(oTaille)) __builtin_trap();
            if (bFlux && std::memcmp(abFlux, abDirect, nFlux) != 0) __builtin_trap();
          }
          tabFlux.push_back(pclFlux);
        }
      }
      cl.pclGetIndex(L"A", nullptr, nullptr);
      cl.pclGetIndex(nullptr, L"x/y.vjw", nullptr);
      CTableauDescComposant t;
      t.bInitialise(cl.clGetBufferComposant(), nullptr);
    }
    cl.Close();
    // Streams still held once the library closed answer within bounds.
    for (IXStream* pclFlux : tabFlux) {
      u8 ab[4];
      u32 nLu = 0;
      if (pclFlux->bRead(0, ab, sizeof(ab), &nLu) && nLu > sizeof(ab)) __builtin_trap();
    }
  }
  for (IXStream* pclFlux : tabFlux) pclFlux->dwRelease();
  pcl->dwRelease();
  return 0;
}
