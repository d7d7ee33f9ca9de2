// Converters of the HDL operators that have a bit-level form: the ones that
// move, copy, invert or fix bits, and the AND and OR operators.
#ifndef VYK_BUSTOBIT_VYKOPERATORCONVERTERS_H
#define VYK_BUSTOBIT_VYKOPERATORCONVERTERS_H

#include "bustobit/vyknodeconverter.h"
#include "netlist/vykhdltype.h"

#include <string>
#include <utility>
#include <vector>

class Vyk_BitHandlers;
class Vyk_Eqn;
class Vyk_HierBlock;

// What the operator converters share: the block the bits go to, the
// operator at hand and the function character of the conversion ('!' NOT,
// 'I' pass-through, '*' AND, '+' OR). None of them makes edges: they list
// the bit-level ports that stand for each bit of each port of the operator,
// and the block converter joins the lists.
class Vyk_EqnConverter : public Vyk_NodeConverter {
public:
    // The converters that pass bits through take the handlers of the
    // blocks their pairs go to; the others need none.
    explicit Vyk_EqnConverter(int opChar, Vyk_BitHandlers* handlers = nullptr)
        : m_opChar(opChar), m_handlers(handlers) {}

protected:
    // Takes the operator and the converted counterpart of its block.
    void Begin(Vyk_Node* source);
    // The two sides of one bit: an inverter equation for '!', a pass-through
    // pair of the block's bit handler otherwise.
    std::pair<Vyk_Port*, Vyk_Port*> CreateBitLink(const std::string& inName, const std::string& outName);
    // A pass-through pair of the block's bit handler.
    std::pair<Vyk_Port*, Vyk_Port*> PassThroughPair();
    // The bit list of a port whose bits are links: pass-through ports leave
    // with their gates once the block is done, and nothing asks them for a
    // bus meanwhile, so they get no bus record, which would only cost
    // memory per bit that passes through.
    void AttachLinks(Vyk_Port* busPort, const Vyk_BitPortList& bits) const;
    // One link per bit of the type, named base + index suffix.
    void CreateBitLinks(const Vyk_HdlType& type, const std::string& inBase, const std::string& outBase,
                        Vyk_BitPortList& inBits, Vyk_BitPortList& outBits);
    // Links for the elements low..high of the base's outer dimension, empty
    // entries in the base list for the others.
    void CreateSelectedBitLinks(const Vyk_HdlType& baseType, long low, long high, Vyk_BitPortList& baseBits,
                                Vyk_BitPortList& outBits);
    // An equation of the function character over the variables; its input
    // ports, in variable order, are appended to ports.
    Vyk_Eqn* CreateBitEquation(const std::vector<std::string>& variables, Vyk_BitPortList& ports,
                               const std::string& name);
    // The name of the signal on the output port; the node's name when the
    // output drives none.
    std::string OutputSignalName() const;

    Vyk_HierBlock* m_block = nullptr;
    Vyk_Node* m_source = nullptr;
    int m_opChar;
    Vyk_BitHandlers* m_handlers;
};

class Vyk_ConcatConverter : public Vyk_EqnConverter {
public:
    explicit Vyk_ConcatConverter(Vyk_BitHandlers* handlers) : Vyk_EqnConverter('I', handlers) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Concat"); }
};

class Vyk_ConstConverter : public Vyk_EqnConverter {
public:
    Vyk_ConstConverter() : Vyk_EqnConverter('!') {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Const"); }
};

// A ground or power node of the source block: the supply of the new block.
class Vyk_SupplyConverter : public Vyk_EqnConverter {
public:
    Vyk_SupplyConverter() : Vyk_EqnConverter('I') {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Supply"); }
};

// Not, Buffer and Conv_Buffer: bit k of the input gives bit k of the output.
class Vyk_UnaryConverter : public Vyk_EqnConverter {
public:
    using Vyk_EqnConverter::Vyk_EqnConverter;
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Unary"); }

private:
    // A Conv_Buffer to another width: the output is the input cut to its
    // right end, or extended on the left by its sign bit (signed) or zeros.
    void ConvertResized(const Vyk_HdlType& inType, const Vyk_HdlType& outType);
    // The sign bit's input link and the output bits it gives: the
    // extended ones and its own place.
    void ExtendSign(size_t extension, Vyk_BitPortList& inBits, Vyk_BitPortList& outBits);
};

class Vyk_NotConverter : public Vyk_UnaryConverter {
public:
    explicit Vyk_NotConverter(Vyk_BitHandlers* handlers) : Vyk_UnaryConverter('!', handlers) {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Not"); }
};

class Vyk_BufferConverter : public Vyk_UnaryConverter {
public:
    explicit Vyk_BufferConverter(Vyk_BitHandlers* handlers) : Vyk_UnaryConverter('I', handlers) {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Buffer"); }
};

class Vyk_ConvBufferConverter : public Vyk_UnaryConverter {
public:
    explicit Vyk_ConvBufferConverter(Vyk_BitHandlers* handlers) : Vyk_UnaryConverter('I', handlers) {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("ConvBuffer"); }
};

class Vyk_IndexConverter : public Vyk_EqnConverter {
public:
    explicit Vyk_IndexConverter(Vyk_BitHandlers* handlers) : Vyk_EqnConverter('I', handlers) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Index"); }
};

class Vyk_SliceConverter : public Vyk_EqnConverter {
public:
    explicit Vyk_SliceConverter(Vyk_BitHandlers* handlers) : Vyk_EqnConverter('I', handlers) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Slice"); }
};

// AndN and OrN: one equation per output bit over bit k of every input.
class Vyk_NaryConverter : public Vyk_EqnConverter {
public:
    using Vyk_EqnConverter::Vyk_EqnConverter;
    void Convert(Vyk_Node* source) override;
};

class Vyk_AndNConverter : public Vyk_NaryConverter {
public:
    Vyk_AndNConverter() : Vyk_NaryConverter('*') {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("AndN"); }
};

class Vyk_OrNConverter : public Vyk_NaryConverter {
public:
    Vyk_OrNConverter() : Vyk_NaryConverter('+') {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("OrN"); }
};

// And1 and Or1: one equation over every bit of the input.
class Vyk_UnaryToOneConverter : public Vyk_EqnConverter {
public:
    using Vyk_EqnConverter::Vyk_EqnConverter;
    void Convert(Vyk_Node* source) override;
};

class Vyk_And1Converter : public Vyk_UnaryToOneConverter {
public:
    Vyk_And1Converter() : Vyk_UnaryToOneConverter('*') {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("And1"); }
};

class Vyk_Or1Converter : public Vyk_UnaryToOneConverter {
public:
    Vyk_Or1Converter() : Vyk_UnaryToOneConverter('+') {}
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Or1"); }
};

#endif
