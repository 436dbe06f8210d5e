/*
 * Serves the translation dictionary and two small HTML pages, for help and for new features. The
 * handlers keep no state: each builds its reply from the request's parameters, and only the
 * dictionary handler reads shared data, a constant list. Request text that goes into a page is
 * escaped first.
 */
#include "standin/language_help_scripts.h"

#include "standin/json_writer.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QList<QPair<QString, QString>>& spanishDictionary()
{
    // A list of pairs and not a map, because the reply must keep this order. Captions are sent
    // exactly as they stand, including the blank at the end of "Ovira version: ".
    static const QList<QPair<QString, QString>> pairs = {
        {u"Log in"_s, u"Iniciar sesión"_s},
        {u"Username"_s, u"Usuario"_s},
        {u"Password"_s, u"Contraseña"_s},
        {u"Language"_s, u"Idioma"_s},
        {u"English"_s, u"Inglés"_s},
        {u"Spanish"_s, u"Español"_s},
        {u"Metric (mm / ºC)"_s, u"Métrico (mm / ºC)"_s},
        {u"Imperial (inch / ºF)"_s, u"Imperial (pulgada / ºF)"_s},
        {u"Settings"_s, u"Configuración"_s},
        {u"Recommendations"_s, u"Recomendaciones"_s},
        {u"Loading"_s, u"Cargando"_s},
        {u"Please wait"_s, u"Espere por favor"_s},
        {u"Hydrovale Assistant"_s, u"Asistente de Hydrovale"_s},
        {u"Ovira version: "_s, u"Versión de Ovira: "_s},
        {u"Could not reach Hydrovale server. Ensure you are connected to the internet and try again."_s,
         u"No se pudo conectar con el servidor de Hydrovale. Asegúrese de estar conectado a internet e intente de "
         u"nuevo."_s},
        {u"Refresh list of farms"_s, u"Actualizar lista de fincas"_s},
        {u"Other farm"_s, u"Otra finca"_s},
        {u"Report Problem"_s, u"Reportar problema"_s},
        {u"Field Setup"_s, u"Configuración de campos"_s},
        {u"Probes Monitor"_s, u"Monitor de sondas"_s},
        {u"Accounting"_s, u"Contabilidad"_s},
        {u"Temperatures"_s, u"Temperaturas"_s},
        {u"Moisture Graphs"_s, u"Gráficos de humedad"_s},
        {u"Sensor Data"_s, u"Datos de sensores"_s},
    };
    return pairs;
}

void registerLanguageAndHelpScripts(StandIn& service)
{
    // Spanish is the one language with a dictionary; English and any other code get an empty one.
    service.answer(u"/actcode/apps/getLanguage.php"_s, [](const JournalEntry& request) {
        JsonWriter json;
        json.beginObject();
        // The code is compared exactly, so "es" in lower case also gets the empty object {}.
        if (request.value(u"get"_s) == u"ES"_s) {
            for (const auto& [english, spanish] : spanishDictionary()) {
                json.key(english);
                json.string(spanish);
            }
        }
        json.endObject();
        // The content type names the character set because the translations hold accented letters
        // as UTF-8.
        return Reply{200, json.take(), "application/json; charset=UTF-8"};
    });
    service.answer(u"/actcode/apps/help.php"_s, [](const JournalEntry& request) {
        // Escaped once here for both places it is used, the title and the heading: a tag "<b>"
        // shows as those three characters instead of turning the text bold.
        const QString tag = request.value(u"tag"_s).toHtmlEscaped();
        const QString page = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Help: "_s + tag +
                             u"</title></head><body><h1>Help on \""_s + tag +
                             u"\"</h1><p>The stand-in keeps no help text; this page names the keyword asked for.</p>"
                             u"</body></html>"_s;
        return Reply{200, page.toUtf8()};
    });
    service.answer(u"/actcode/apps/latest.php"_s, [](const JournalEntry& request) {
        // Escaped for the same reason as the help tag, since the name is put into the page's
        // markup.
        const QString user = request.value(u"u"_s).toHtmlEscaped();
        const QString page = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>New features</title></head>"
                             u"<body><h1>New features</h1><p>For "_s +
                             user +
                             u":</p><ul><li>Language and units on the log-in page</li>"
                             u"<li>Help pages for every help label</li></ul></body></html>"_s;
        return Reply{200, page.toUtf8()};
    });
}

} // namespace ovira::standin
