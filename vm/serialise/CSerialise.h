// CSerialise: a serialiser of values (binary, XML, JSON), as far as the
// instances it walks register with it. Each instance has one holder per
// serialisation: the first registration gives an empty holder that the
// instance then fills; a holder that already designates an instance means
// the instance was written (or read) before and is shared. The serialisers
// come with the serialisation.
#pragma once

namespace vj {

class CBaseTypeStructure;
class CManipuleInstance;

class CSerialise {
 public:
  // Kinds of instances read back.
  static constexpr int kGENRE_STRUCTURE = 12;
  static constexpr int kGENRE_CLASSE = 21;

  // The holder of an instance (or structure memory) being written; null on
  // failure.
  virtual CManipuleInstance* pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse,
                                                  int nOptions) = 0;
  // The holder of the next instance read (its number in the stream, its
  // kind, its class); null on failure.
  virtual CManipuleInstance* pclDeserialiseInstance(int nNumero, int nGenre, CBaseTypeStructure* pclClasse) = 0;

 protected:
  ~CSerialise() = default;
};

}  // namespace vj
