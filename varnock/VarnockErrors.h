#pragma once

#include <stdexcept>

namespace varnock {

#define VARNOCK_ERROR(name, parent) \
  class name : public parent {      \
    using Base = parent;            \
                                    \
   public:                          \
    using Base::Base;               \
  }

/// Root of the template processor's errors; what() is the complete text for the user.
VARNOCK_ERROR(EVarnockError, std::runtime_error);
VARNOCK_ERROR(EPvalError, EVarnockError);
VARNOCK_ERROR(EReadParamCountError, EPvalError);
VARNOCK_ERROR(EReadParamError, EPvalError);
VARNOCK_ERROR(ETemplateError, EVarnockError);
VARNOCK_ERROR(EBadFileName, ETemplateError);
VARNOCK_ERROR(EBadDelimiter, ETemplateError);
VARNOCK_ERROR(EUnmatchedDelimiter, ETemplateError);
VARNOCK_ERROR(ENotEnoughPrecision, ETemplateError);
VARNOCK_ERROR(EBadParamName, ETemplateError);
VARNOCK_ERROR(ECompileError, ETemplateError);
VARNOCK_ERROR(ESubstituteArrayError, ETemplateError);
/// A strict run that wrote values with fewer digits than they need.
VARNOCK_ERROR(EPrecisionLost, ETemplateError);
VARNOCK_ERROR(EReadArrayError, EVarnockError);
/// An input file that is the output file, by any name or link.
VARNOCK_ERROR(EInputIsOutput, EVarnockError);
/// An output of --pval-template that exists and is no PVAL template.
VARNOCK_ERROR(EOutputNotPvalTemplate, EVarnockError);
/// A substituted value that does not read back as a number.
VARNOCK_ERROR(EConvertError, std::runtime_error);
/// A map that already holds the name.
VARNOCK_ERROR(EDuplicateName, std::runtime_error);
/// A broken internal assumption about the input, reported with its source location.
VARNOCK_ERROR(EAssertionFailed, std::runtime_error);

#undef VARNOCK_ERROR

}  // namespace varnock
