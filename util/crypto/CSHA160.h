// CSHA160: the 160-bit digest of the client/server protocol.
//
// It is SHA-1's padding and output around the 1993 SHA rounds, with two
// differences from SHA-1 that peers depend on: no rotation in the message
// expansion, and the block's words read little-endian. The length field
// and the output stay big-endian. Its results therefore match neither
// SHA-1 nor SHA-0; password hashes exchanged with servers are made with it,
// so not one step may change.
#pragma once

#include "util/buffers/IMessageDigest.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CSHA160 : public CMessageDigestBase {
 public:
  CSHA160();

  void AddData(const unsigned char* pData, unsigned int nLength) override;
  // Writes 20 bytes, then resets.
  void FinalDigest(unsigned char* pDigest) override;
  void Reset() override;
  u32 dwGetBlockSize() override { return 64; }
  u32 dwGetDigestSize() override { return 20; }

 protected:
  // Compresses the 64 buffered bytes into the state.
  virtual void _Transform();

 private:
  u32 m_anEtat[5];
  u32 m_nBitsBas = 0;   // bit count, low half
  u32 m_nBitsHaut = 0;  // and high half
  u32 m_nDansBloc = 0;  // bytes waiting in m_abyBloc
  u8 m_abyBloc[64];
};

}  // namespace vj
