// Dates written the French way by the browser's formatter, each made on its first use: a formatter loads
// the language's calendar data into the page's process, and the dashboard's modules run before any date.

/** A formatter of `options` in fr-FR, made the first time it formats. */
export function formatDate(options) {
  let format = null
  return { format: (date) => (format ??= new Intl.DateTimeFormat('fr-FR', options)).format(date) }
}
