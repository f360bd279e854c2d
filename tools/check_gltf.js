// Checks glTF models against the format's rules with the Khronos validator: every file
// named on the command line, or every .gltf and .glb below a folder named there. Prints each
// error (and, with --warnings, each warning) as "file: CODE pointer message" and exits 1
// when any file has an error, 2 when the validator is missing.
"use strict";
const fs = require("fs");
const path = require("path");

let validator;
try {
  validator = require(path.join(__dirname, "node_modules", "gltf-validator"));
} catch (e) {
  console.error("the glTF validator is not installed: run tools/setup.sh");
  process.exit(2);
}

function modelsUnder(target) {
  if (!fs.statSync(target).isDirectory()) return [target];
  const found = [];
  for (const entry of fs.readdirSync(target, { withFileTypes: true })) {
    const full = path.join(target, entry.name);
    if (entry.isDirectory()) found.push(...modelsUnder(full));
    else if (/\.(gltf|glb)$/i.test(entry.name)) found.push(full);
  }
  return found.sort();
}

async function check(file, warnings) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 0,
    // Buffers and images beside the file, and only there.
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        const folder = path.dirname(path.resolve(file));
        const target = path.resolve(folder, decodeURIComponent(uri));
        if (path.relative(folder, target).startsWith("..")) {
          reject(uri + ": outside the model's folder");
          return;
        }
        fs.readFile(target, (err, data) => (err ? reject(err.toString()) : resolve(data)));
      }),
  });
  let errors = 0;
  for (const issue of report.issues.messages) {
    if (issue.severity === 0) ++errors;
    else if (!(warnings && issue.severity === 1)) continue;
    const kind = issue.severity === 0 ? "error" : "warning";
    console.log(`${file}: ${kind} ${issue.code} ${issue.pointer || ""} ${issue.message}`);
  }
  return errors;
}

async function main() {
  const args = process.argv.slice(2);
  const warnings = args.includes("--warnings");
  const files = args.filter((a) => a !== "--warnings").flatMap(modelsUnder);
  if (files.length === 0) {
    console.error("no glTF model to check");
    process.exit(1);
  }
  let errors = 0;
  for (const file of files) errors += await check(file, warnings);
  console.log(`${files.length} models checked, ${errors} errors`);
  process.exit(errors ? 1 : 0);
}

main().catch((e) => {
  console.error(String(e));
  process.exit(1);
});
