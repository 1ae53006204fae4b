// Prints the Authorization header that the aws4 package computes for a request described as
// JSON on the command line: {host, region, service, amzDate, target, body, accessKeyId, secretAccessKey}.
const aws4 = require('aws4');
const r = JSON.parse(process.argv[2]);
const opts = {
  host: r.host, path: '/', method: 'POST', service: r.service, region: r.region, body: r.body,
  // Only the four headers the game signs: aws4 must not add Content-Length of its own.
  doNotModifyHeaders: true,
  headers: {'Content-Type': 'application/x-amz-json-1.0', 'Host': r.host, 'X-Amz-Date': r.amzDate, 'X-Amz-Target': r.target},
};
const signer = new aws4.RequestSigner(opts, {accessKeyId: r.accessKeyId, secretAccessKey: r.secretAccessKey});
signer.datetime = r.amzDate;  // doNotModifyHeaders keeps aws4 from reading it off the header
signer.sign();
process.stdout.write(opts.headers.Authorization + '\n');
