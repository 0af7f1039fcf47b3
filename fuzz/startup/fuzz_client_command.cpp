// Client-server commands received from the other side: the input is the
// command's bytes.
// Properties:
// - the reader never reads outside the bytes received;
// - a refused command fills the error (code too recent for any code but 1,
//   a damaged command otherwise);
// - an accepted command is a trace whose text, written again as a command,
//   is accepted again and gives the same bytes from its second writing on.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CCommandeClientServeur.h"
#include "vm/startup/CMainVM.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The traces go nowhere: the main machine's trace discards them.
CMainVM& clMain() {
  static CMainVM* pcl = [] {
    auto* p = new CMainVM();
    p->m_clFonctionTrace.SetEtat(CFonctionTrace::kETAT_IGNORE);
    return p;
  }();
  return *pcl;
}

std::vector<u8> Octets(CCommandeClientServeur& cl) {
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  // An exactly sized copy: a read past its end is caught.
  std::vector<u8> tab(pData, pData + nTaille);
  CSimpleBuffer clRecu(tab.empty() ? nullptr : tab.data(), static_cast<unsigned long>(tab.size()));
  CCommandeClientServeur cl(&clRecu);
  _CXErrorModule0 clErreur;
  if (!cl.bExecuteCommande(&clMain(), nullptr, &clErreur)) {
    Verifie(clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE);
    return 0;
  }
  // Accepted: read its text again and write it as a command.
  cl.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
  (void)nFin;
  CTString strTexte;
  Verifie(cl.bReadString(strTexte, CVJBuffer::MTS_UTF8_MARQUE_VIDE, 0));
  CCommandeClientServeur clEcrite;
  clEcrite.EcritTrace(strTexte.pszGet());
  const std::vector<u8> tabPremiere = Octets(clEcrite);
  _CXErrorModule0 clErreur2;
  Verifie(clEcrite.bExecuteCommande(&clMain(), nullptr, &clErreur2));
  clEcrite.Seek(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBufferMark::s_dwReadBeginMark(&clEcrite, nullptr);
  CTString strRelu;
  Verifie(clEcrite.bReadString(strRelu, CVJBuffer::MTS_UTF8_MARQUE_VIDE, 0));
  CCommandeClientServeur clSeconde;
  clSeconde.EcritTrace(strRelu.pszGet());
  Verifie(Octets(clSeconde) == tabPremiere);
  return 0;
}
