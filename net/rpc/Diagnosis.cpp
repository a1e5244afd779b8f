/*
 * Asks an appliance for its self-diagnosis and turns the answer into text for display. The two
 * halves meet only in the result text: the call fetches it as a string, and the rendering parses
 * that string as JSON in its own right. Failures of the call come back as false with a reason,
 * while the rendering falls back to showing the text unchanged.
 */
#include "net/rpc/Diagnosis.h"

#include "net/rpc/RpcClient.h"
#include "runtime/Texts.h"

#include <json/json.h>

#include <memory>

namespace diagnosis {

std::string HostFromAddressText(const std::string& addressText) {
    return addressText.substr(0, addressText.find('\n'));
}

bool CallDiagnosisService(const std::string& host, std::string& resultText, std::string* error, int connectTimeoutMs,
                          int callTimeoutMs) {
    resultText.clear();
    if (host.empty()) {
        if (error) *error = "no address";
        return false;
    }
    try {
        // The client lives inside the try block, so its destructor disconnects on every way out,
        // exceptions included.
        rpc::rpcclient_default client;
        client.Connect(host, kServicePort, connectTimeoutMs, "default");
        Json::Value reply;
        client.Call("stick_service", "basic_diagnosis", Json::Value(Json::nullValue), reply, callTimeoutMs);
        // Indexing a JSON value that is not an object by name would throw, so such a reply is
        // treated as one without data.
        const Json::Value data = reply.isObject() ? reply["data"] : Json::Value();
        if (data.isNull() || ((data.isArray() || data.isObject()) && data.empty())) {
            if (error) *error = "no data in the reply";
            return false;
        }
        // A number or boolean becomes its text here; a filled array or object cannot be read as a
        // string, throws, and ends in the handler below.
        resultText = data.asString();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    } catch (...) {
        if (error) *error = "unknown failure";
    }
    resultText.clear();
    return false;
}

DiagnosisView RenderDiagnosisResult(const std::string& resultText) {
    DiagnosisView view;
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const bool parsed = reader->parse(resultText.data(), resultText.data() + resultText.size(), &root, &errors);
    if (!parsed || !(root.isArray() || root.isNull())) {
        // Not a list of findings: show what the appliance said, as it said it.
        view.text = resultText;
        return view;
    }
    // True for a JSON null as well as for a list without items.
    if (root.empty()) {
        view.kind = ViewKind::NoFaults;
        view.text = texts::tr(kNoFaultsText);
        return view;
    }
    view.kind = ViewKind::Findings;
    view.text = texts::tr(kRunningText) + "\r\n";
    for (const Json::Value& item : root) {
        Finding f;
        // An item of another type still adds an empty finding and a blank line, so lines and
        // findings stay one to one. A missing member reads as null and gives an empty string; the
        // convertibility tests keep a nested array or object from throwing.
        if (item.isObject()) {
            const Json::Value& cause = item["cause"];
            const Json::Value& link = item["link"];
            if (cause.isConvertibleTo(Json::stringValue)) f.cause = cause.asString();
            if (link.isConvertibleTo(Json::stringValue)) f.link = link.asString();
        }
        view.text += f.cause + "\r\n";
        view.findings.push_back(std::move(f));
    }
    return view;
}

}  // namespace diagnosis
