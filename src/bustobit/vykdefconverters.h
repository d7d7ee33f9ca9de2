// Converters of what is not an HDL operator: instances, untyped gate
// definitions, macro blocks and equations.
#ifndef VYK_BUSTOBIT_VYKDEFCONVERTERS_H
#define VYK_BUSTOBIT_VYKDEFCONVERTERS_H

#include "bustobit/vyknodeconverter.h"

class Vyk_Graph;
class Vyk_Inst;
class Vyk_Macro;
class Vyk_MacroBas;
class Vyk_NodeConverterSelector;

// The source file and line of a node as two properties of its counterpart.
void Vyk_CopySourceProperties(Vyk_Node* converted, const Vyk_Node* source);

// An instance becomes an instance of the converted definition (converted
// first when it was not), with its ports mapped bit by bit through the
// definition's bit lists.
class Vyk_InstConverter : public Vyk_NodeConverter {
public:
    explicit Vyk_InstConverter(Vyk_NodeConverterSelector* selector) : m_selector(selector) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Inst"); }

private:
    // Bit lists for the instance's ports of one direction, from the bit
    // lists of the definition's ports.
    static void ConnectPortBits(Vyk_Inst* source, Vyk_Inst* converted, bool inputs);
    // Records the core generator the instance or its definition names.
    static void RequestGenerator(const Vyk_Inst* source, const Vyk_Node* converted);

    Vyk_NodeConverterSelector* m_selector;
};

class Vyk_UGateConverter : public Vyk_NodeConverter {
public:
    explicit Vyk_UGateConverter(Vyk_Graph* destination) : m_destination(destination) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Ugate"); }

private:
    Vyk_Graph* m_destination;
};

// A macro block becomes a macro block whose description is a copy of the
// old one with its ports generated bit by bit. Nothing here depends on the
// macro's class: every description copies itself and generates its ports.
class Vyk_MacroConverter : public Vyk_NodeConverter {
public:
    explicit Vyk_MacroConverter(Vyk_Graph* destination) : m_destination(destination) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Macro"); }

private:
    // The copy of the description on the new block, its bit ports listed on
    // the old block's ports; null (after the fatal message) for a type
    // without copy.
    Vyk_MacroBas* CloneDescription(const Vyk_MacroBas& description, Vyk_Macro* converted);
    // Bit ports for the ports no macro port stands for.
    void ConvertPlainPorts(Vyk_Node* source, Vyk_Node* converted);

    Vyk_Graph* m_destination;
};

// An equation is bit level already: the same function over ports of the
// same names, each port one bit.
class Vyk_EquationConverter : public Vyk_NodeConverter {
public:
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Equation"); }
};

#endif
