// ISerialiseObjetComposante: the machine's serialiser as a component object
// that serialises itself sees it (IObjetComposante::vbSerialise and
// vbDeserialise). The object appends its own bytes (binary) or text (XML)
// and reads them back; the JSON serialiser hands its generator and object.
// Slot order is fixed: components built apart call through it.
#pragma once

namespace vj {

class CSimpleBuffer;
class CVM;
class IObjetBase;

class ISerialiseObjetComposante {
 public:
  // The formats (IObjetComposante::vbSerialisationSpecifique).
  enum EFormat : int { FORMAT_XML = 1, FORMAT_BINAIRE = 2, FORMAT_JSON = 3 };
  static constexpr int kVERSION = 2;

  virtual int vnGetVersionISerialiseObjetComposante() = 0;  // 2
  // The format of this serialiser (EFormat).
  virtual int veGetFormat() const = 0;
  // Appends the bytes.
  virtual void vSerialiseComposante(const CSimpleBuffer* pclBuffer) = 0;
  // Hands over the stored bytes.
  virtual void vDeserialiseComposante(CSimpleBuffer* pclBuffer) = 0;
  // The JSON format's generator and object; none elsewhere.
  virtual IObjetBase* vpiGetGenerateurJSON() = 0;
  virtual IObjetBase* vpiGetObjetJSON() = 0;
  // The machine of the serialisation.
  virtual CVM* vpiGetVM() = 0;

 protected:
  virtual ~ISerialiseObjetComposante() = default;
};

}  // namespace vj
