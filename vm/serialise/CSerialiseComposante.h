// CSerialiseComposante: the face that the binary format hands a component
// object that writes and reads itself (IObjetComposante::vbSerialise /
// vbDeserialise): a marked buffer (CVJBufferMark, no packing, no cipher)
// that the object appends its bytes to, or reads them back from.
//
// In the stream the bytes follow the reference word 0xFFFFFFFE as the
// component object block: "D102", u32 L, then L bytes: two buffer headers
// (u32 12, u32 version 1, u32 second version 1, twice), then the bytes the
// object wrote (layout in FormatBIN.h).
#pragma once

#include "include/ISerialiseObjetComposante.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

class CSerialiseComposante final : public ISerialiseObjetComposante, public CVJBufferMark {
 public:
  static constexpr unsigned int kVERSION_ENTETE = 1;

  explicit CSerialiseComposante(CVM* pclVM) : m_pclVM(pclVM) {}

  int vnGetVersionISerialiseObjetComposante() override { return kVERSION; }
  int veGetFormat() const override { return FORMAT_BINAIRE; }
  // Appends the buffer's bytes at the cursor.
  void vSerialiseComposante(const CSimpleBuffer* pclBuffer) override;
  // Copies into the buffer every byte from the cursor to the end of the
  // used part.
  void vDeserialiseComposante(CSimpleBuffer* pclBuffer) override;
  IObjetBase* vpiGetGenerateurJSON() override { return nullptr; }
  IObjetBase* vpiGetObjetJSON() override { return nullptr; }
  CVM* vpiGetVM() override { return m_pclVM; }

  // Writing: the two headers at the start.
  void EcritEntetes();
  // Reading: the block's bytes taken as they are, then the two headers
  // read (minimum and maximum version 1); false when either is refused.
  bool bLitEntetes(const unsigned char* pby, unsigned long nTaille);

 private:
  CVM* m_pclVM;
};

}  // namespace vj
